/*
 * Checks how a trail records the path of a moving object: which points it adds, how it drops old
 * ones, and what clearing it or stopping its emission does. TrailWorld holds a world with one ball
 * and its trail, and MoveAndTick sets the position before the tick, so that the trail records the
 * new place in that same frame. Ages follow from the 0.1 s frame.
 */
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

using engine::TrailRenderer;

constexpr double kFrame = 0.1;

struct TrailWorld {
    TrailWorld() {
        object = world.CreateObject("Ball");
        trail = object->AddComponent<TrailRenderer>();
    }
    void MoveAndTick(const glm::vec3& position) {
        object->GetTransform().SetPosition(position);
        world.Tick(kFrame);
    }
    engine::World world;
    engine::GameObject* object = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST(TrailRenderer, KeepsTheRecentPathOldestFirst) {
    TrailWorld w;
    // Halfway between two frame times, so rounding cannot decide whether a point stays: ages 0.0
    // to 0.4 are kept and 0.5 is dropped. The twentieth move ends at x = 19, which makes the
    // oldest kept point x = 15.
    w.trail->time = 0.45f;
    for (int i = 0; i < 20; ++i) {
        w.MoveAndTick({static_cast<float>(i), 0, 0});
    }
    const auto& points = w.trail->Points();
    ASSERT_EQ(points.size(), 5u) << "points 0.0 to 0.4 s old";
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].position, glm::vec3(15.0f + static_cast<float>(i), 0, 0));
        EXPECT_LE(w.world.time.time - points[i].time, 0.45 + 1e-9);
    }
    EXPECT_DOUBLE_EQ(points.back().time, w.world.time.time);
}

TEST(TrailRenderer, AddsPointsOnlyEveryMinVertexDistanceWhileTheLastFollows) {
    TrailWorld w;
    w.trail->minVertexDistance = 0.1f;
    for (int i = 0; i <= 30; ++i) {
        // At 0.03 a frame, the fourth step is the first to get 0.1 away, at 0.12.
        w.MoveAndTick({0, 0, 0.03f * static_cast<float>(i)});
    }
    const auto& points = w.trail->Points();
    ASSERT_GE(points.size(), 3u);
    EXPECT_LT(points.size(), 12u) << "0.9 m at 0.1 m apart, not one point per frame";
    EXPECT_NEAR(points.back().position.z, 0.9f, 1e-5f) << "the newest point is where the object is";
    // Leaves out the last point, which follows the object and may be closer than the minimum to
    // the one before it.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        EXPECT_GE(glm::distance(points[i].position, points[i - 1].position), 0.1f - 1e-5f);
    }
}

TEST(TrailRenderer, ClearForgetsThePathAndStoppedEmissionLetsItFade) {
    TrailWorld w;
    w.trail->time = 0.3f;
    for (int i = 0; i < 5; ++i) {
        w.MoveAndTick({static_cast<float>(i), 0, 0});
    }
    ASSERT_FALSE(w.trail->Points().empty());
    w.trail->Clear();
    EXPECT_TRUE(w.trail->Points().empty());

    w.MoveAndTick({-50, 0, 0});
    ASSERT_EQ(w.trail->Points().size(), 1u) << "no streak back to where the object was before";
    EXPECT_EQ(w.trail->Points()[0].position, glm::vec3(-50, 0, 0));

    w.MoveAndTick({-49, 0, 0});
    w.trail->emitting = false;
    w.MoveAndTick({-48, 0, 0});
    EXPECT_EQ(w.trail->Points().back().position, glm::vec3(-49, 0, 0)) << "nothing new while not emitting";
    // Points go on ageing without emission: the one at -49 is 0.1 s old after the move to -48 and
    // 0.5 s old after these four ticks, past the 0.3 s limit.
    for (int i = 0; i < 4; ++i) {
        w.MoveAndTick({-47, 0, 0});
    }
    EXPECT_TRUE(w.trail->Points().empty());
}

}  // namespace
