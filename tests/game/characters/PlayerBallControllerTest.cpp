/*
 * Drives a fill gauge through empty, half, full and empty again, with no physics or character
 * around it. UpdateViewBar sets the value to reach, ticks play the animation, and the bar's x
 * scale and the flame's active state are read once it has settled.
 */
#include "game/characters/PlayerBallController.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

// The gauge's fill follows the value it is animated to and its full mark shows only when full.
TEST(PlayerBallControllerGauge, FillFollowsAndTheFullMarkShowsOnlyWhenFull) {
    engine::World world;
    world.BeginBatch();
    engine::GameObject* gauge = world.CreateObject("SuperBar");
    engine::Transform& bar = world.CreateObject("Bar", gauge)->GetTransform();
    // This scale stands for a full bar, so a fill of 0.5 gives x = 1 and a fill of 1 gives x = 2.
    // It has to be set before the batch ends, because the empty gauge later reads 0.
    bar.SetLocalScale({2.0f, 1.0f, 1.0f});
    engine::GameObject* flame = world.CreateObject("Flame", gauge);
    auto* controller = world.CreateObject("TakeBall")->AddComponent<PlayerBallController>();
    controller->bar = &bar;
    controller->fullMark = flame;
    world.EndBatch();
    // Turns seconds into ticks of 1/60 s, dropping any fraction: 0.5 makes 30 ticks.
    const auto seconds = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0); ++i) {
            world.Tick(1.0 / 60.0);
        }
    };
    seconds(0.1);
    EXPECT_FALSE(flame->ActiveSelf()) << "empty at start";
    EXPECT_FLOAT_EQ(bar.LocalScale().x, 0.0f);

    controller->UpdateViewBar(0.5f);
    seconds(0.5);
    EXPECT_NEAR(bar.LocalScale().x, 1.0f, 1e-4f);
    EXPECT_FALSE(flame->ActiveSelf()) << "half full";

    controller->UpdateViewBar(1.0f);
    seconds(0.5);
    EXPECT_NEAR(bar.LocalScale().x, 2.0f, 1e-4f);
    EXPECT_TRUE(flame->ActiveSelf());

    controller->UpdateViewBar(0.0f);
    seconds(0.5);
    EXPECT_FALSE(flame->ActiveSelf()) << "spent on the burning throw";
}

}  // namespace
