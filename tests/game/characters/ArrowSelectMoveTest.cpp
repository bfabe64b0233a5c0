/*
 * Turns an arrow in a small world of its own and checks where it stops, which side that yaw stands
 * for and that the side is reported once. ArrowScene seeds the world's generator, builds the arrow
 * and runs one frame. Spin then starts a turn whose result lands in the results list, and Seconds
 * moves time on until it does.
 */
#include "game/characters/ArrowSelectMove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

constexpr double kStep = 0.02;

// An arrow with two view objects; the spin's callback result is kept.
struct ArrowScene {
    ArrowScene() {
        world.random.SetSeed(99);
        engine::GameObject* object = world.CreateObject("Arrow");
        arrow = object->AddComponent<ArrowSelectMove>();
        for (const char* name : {"Pointer", "Base"}) {
            arrow->views.emplace_back(world.CreateObject(name, object));
        }
        world.Tick(kStep);
    }
    void Seconds(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
        // lose one.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) {
            world.Tick(kStep);
        }
    }
    void Spin() {
        arrow->SelectSide([this](EnPlayingSide side) { results.push_back(side); });
    }
    float Yaw() const { return arrow->GetTransform().EulerAngles().y; }

    engine::World world;
    ArrowSelectMove* arrow = nullptr;
    std::vector<EnPlayingSide> results;
};

TEST(ArrowSelectMove, YawPicksTheSideAtTheHalfTurn) {
    struct Case {
        float yaw;
        EnPlayingSide side;
    };
    // The half turn belongs to PLAYER: 0 up to but not including 180 is ENEMY, 180 up to 360 is
    // PLAYER. Other angles wrap first, so -90 counts as 270 and 360 as 0.
    const Case cases[] = {
        {0.0f, EnPlayingSide::ENEMY},    {90.0f, EnPlayingSide::ENEMY},   {179.9f, EnPlayingSide::ENEMY},
        {180.0f, EnPlayingSide::PLAYER}, {359.9f, EnPlayingSide::PLAYER}, {360.0f, EnPlayingSide::ENEMY},
        {-90.0f, EnPlayingSide::PLAYER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        EXPECT_EQ(ArrowSelectMove::SideForYaw(c.yaw), c.side);
    }
}

TEST(ArrowSelectMove, SpinsTheWholeTurnWithACubicEaseOutAndReportsOnce) {
    struct Case {
        float turn;
        float yawHalfway;  // 87.5 % of the turn after half the time
        float yawAtEnd;
        EnPlayingSide side;
    };
    // Half the time gives 1 - 0.5^3 = 0.875 of the turn: 2000 becomes 1750, which is 310 after
    // four full turns, and the end is 200 after five.
    const Case cases[] = {
        {2000.0f, 310.0f, 200.0f, EnPlayingSide::PLAYER},
        {3700.0f, 357.5f, 100.0f, EnPlayingSide::ENEMY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        ArrowScene scene;
        scene.arrow->minRandomRotateValue = scene.arrow->maxRandomRotateValue = c.turn;
        scene.Spin();
        scene.Seconds(scene.arrow->timeRotate / 2.0);
        EXPECT_NEAR(scene.Yaw(), c.yawHalfway, 10.0f);
        EXPECT_TRUE(scene.results.empty());

        scene.Seconds(scene.arrow->timeRotate / 2.0 + 0.1);
        EXPECT_NEAR(scene.Yaw(), c.yawAtEnd, 0.05f);
        EXPECT_EQ(scene.results, std::vector<EnPlayingSide>{c.side});
        scene.Seconds(1.0);
        EXPECT_EQ(scene.results.size(), 1u);
    }
}

TEST(ArrowSelectMove, TurnIsDrawnFromTheWorldGenerator) {
    ArrowScene scene;
    // Predicts the draw, which holds as long as nothing else has drawn since the seed was set and
    // the turn is the first draw of the spin.
    engine::Random copy(scene.world.random.Seed());
    const float turn = copy.Range(scene.arrow->minRandomRotateValue, scene.arrow->maxRandomRotateValue);
    scene.Spin();
    scene.Seconds(scene.arrow->timeRotate + 0.1);
    const float expectedYaw = std::fmod(turn, 360.0f);
    EXPECT_NEAR(scene.Yaw(), expectedYaw, 0.05f);
    EXPECT_EQ(scene.results, std::vector<EnPlayingSide>{ArrowSelectMove::SideForYaw(scene.Yaw())});
}

TEST(ArrowSelectMove, ViewsAndRotationReset) {
    ArrowScene scene;
    scene.arrow->HideArrow();
    for (const auto& view : scene.arrow->views) {
        EXPECT_FALSE(view->ActiveSelf());
    }
    scene.arrow->ShowArrow();
    for (const auto& view : scene.arrow->views) {
        EXPECT_TRUE(view->ActiveSelf());
    }
    scene.arrow->GetTransform().SetEulerAngles({0.0f, 123.0f, 0.0f});
    scene.arrow->ResetRotate();
    const glm::quat r = scene.arrow->GetTransform().Rotation();
    // A quaternion and its negative are the same rotation, so w may be 1 or -1.
    EXPECT_NEAR(std::abs(r.w), 1.0f, 1e-6f);
}

}  // namespace
