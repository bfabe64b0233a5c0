/*
 * Runs a goalkeeper's patrol in a small physics world and checks where it starts, when a point
 * counts as reached, how the loop wraps and what makes the keeper stand. A KeeperScene puts one
 * character with a GoalkeeperInput into a CharacterWorld; the tests step frames, sometimes move
 * the keeper by hand, and read back indexCurrentPoint and the root's position. Points are planar,
 * so a point's second number is world z.
 */
#include "game/characters/GoalkeeperInput.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <vector>

#include "tests/game/characters/CharacterTestWorld.h"

namespace {

using charactertest::CharacterParts;
using charactertest::CharacterWorld;
using charactertest::kHeight;
using charactertest::Planar;

// The keeper is made at (9, 9), away from the points the tests use, so finding it on the first
// point shows that the patrol put it there. The points are assigned inside the creation batch,
// before the component wakes.
struct KeeperScene {
    explicit KeeperScene(std::vector<glm::vec2> points) {
        keeper = scene.MakeCharacter("Goalkeeper", {9.0f, 9.0f}, [&](CharacterParts& parts) {
            input = parts.root->AddComponent<GoalkeeperInput>();
            input->points = points;
        });
        input->SetIsActive(true);
    }

    void Place(glm::vec2 at) { keeper.root->GetTransform().SetPosition({at.x, kHeight, at.y}); }

    CharacterWorld scene;
    CharacterParts keeper;
    GoalkeeperInput* input = nullptr;
};

TEST(GoalkeeperPatrol, StartsOnTheFirstPointAtItsOwnHeight) {
    KeeperScene s({{2.0f, -3.0f}, {6.0f, -3.0f}});
    s.scene.Frames(1);
    const glm::vec3 p = s.keeper.root->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, kHeight);
    EXPECT_FLOAT_EQ(p.z, -3.0f);
    EXPECT_EQ(s.input->indexCurrentPoint, 1);  // standing on the first point already
}

// The next point is (6, 0): from x = 5.05 the distance is 0.95 and the index wraps to 0, from x =
// 4.95 it is 1.05 and the index stays 1.
TEST(GoalkeeperPatrol, ArrivalIsJudgedAtOneUnit) {
    struct Case {
        float distance;
        int index;
    };
    for (const Case& c : {Case{0.95f, 0}, Case{1.05f, 1}, Case{0.5f, 0}}) {
        SCOPED_TRACE(c.distance);
        KeeperScene s({{0.0f, 0.0f}, {6.0f, 0.0f}});
        s.scene.Frames(1);
        ASSERT_EQ(s.input->indexCurrentPoint, 1);
        s.Place({6.0f - c.distance, 0.0f});
        s.scene.Frames(1);  // the step still had no target; the frame hands out point 1
        EXPECT_EQ(s.input->indexCurrentPoint, c.index);
    }
}

TEST(GoalkeeperPatrol, WalksTheLoopAndWrapsAround) {
    KeeperScene s({{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 4.0f}});
    std::vector<int> visited;
    for (int i = 0; i < 200; ++i) {
        s.scene.Frames(1);
        // Only changes are recorded, since the index stays the same for many frames while the
        // keeper walks.
        if (visited.empty() || visited.back() != s.input->indexCurrentPoint) {
            visited.push_back(s.input->indexCurrentPoint);
        }
    }
    ASSERT_GE(visited.size(), 5u);
    EXPECT_EQ((std::vector<int>(visited.begin(), visited.begin() + 5)), (std::vector<int>{1, 2, 0, 1, 2}));
}

// With one point the next index is 0 again, so the keeper has 60 frames of 0.02 s to cover about
// 3.6 units and must then stay put.
TEST(GoalkeeperPatrol, ASinglePointIsWalkedBackToAndHeld) {
    KeeperScene s({{3.0f, 0.0f}});
    s.scene.Frames(1);
    s.Place({6.0f, 2.0f});
    s.scene.Frames(60);
    const glm::vec2 p = Planar(s.keeper.root->GetTransform().Position());
    EXPECT_NEAR(p.x, 3.0f, 1e-2f);
    EXPECT_NEAR(p.y, 0.0f, 1e-2f);
    EXPECT_EQ(s.input->indexCurrentPoint, 0);
}

TEST(GoalkeeperPatrol, StandsWhileInactiveOrAiming) {
    struct Case {
        const char* name;
        bool active;
        bool aiming;
    };
    // The aiming case keeps the input active, so isAiming alone must hold the keeper back.
    for (const Case& c : {Case{"inactive", false, false}, Case{"aiming", true, true}}) {
        SCOPED_TRACE(c.name);
        KeeperScene s({{0.0f, 0.0f}, {6.0f, 0.0f}});
        s.scene.Frames(1);
        s.input->SetIsActive(c.active);
        s.input->isAiming = c.aiming;
        s.scene.Frames(10);
        EXPECT_EQ(s.input->indexCurrentPoint, 1);
        EXPECT_NEAR(s.keeper.root->GetTransform().Position().x, 0.0f, 1e-4f);
    }
}

}  // namespace
