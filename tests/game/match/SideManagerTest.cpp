/*
 * Checks how a half is filled from stored layouts, how its gate gets its odds, how it is cleared,
 * and when losing towers opens the gate. Each test builds its own SidesWorld and calls
 * CreateObjects, whose second argument picks the gate record; -1 or an index past the end means
 * there is none. Counts and tower lists change at once, while destroyed objects leave the half
 * only after a frame, so tests step one before looking at its children.
 */
#include "game/match/SideManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Euler.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/Tweens.h"
#include "tests/game/match/SidesTestWorld.h"

namespace {

using sidestest::SidesWorld;

// Leaves out children already marked for destruction, which can still be in the list.
std::vector<std::string> ChildNames(const engine::GameObject& object) {
    std::vector<std::string> names;
    for (const auto& child : object.Children()) {
        if (!child->IsDestroying()) {
            names.push_back(child->name);
        }
    }
    return names;
}

TEST(SideManagerLayout, PlacesEveryTemplateAtItsStoredPoseUnderTheHalf) {
    SidesWorld scene;
    scene.enemySide->CreateObjects(0, 0);
    const engine::GameObject& half = scene.enemySide->GetGameObject();
    // Fatal on a mismatch, because the checks below index the children by this order.
    ASSERT_EQ(ChildNames(half), (std::vector<std::string>{"Lone", "Group"}));
    // The half sits off the origin: stored poses are world values.
    const engine::Transform& lone = half.Children()[0]->GetTransform();
    // The enemy half stands at (0.5, 0, 1), so a template placed local to it would end up at (2.5,
    // 0, 15) instead.
    EXPECT_NEAR(glm::distance(lone.Position(), glm::vec3(2.0f, 0.0f, 14.0f)), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
    // hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(lone.Rotation(), engine::QuatFromEuler({0.0f, 30.0f, 0.0f}))), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(half.Children()[1]->GetTransform().Position(), glm::vec3(-3.0f, 0.0f, 12.0f)),
                0.0f, 1e-5f);
}

TEST(SideManagerLayout, RegistersTowersAndDirectChildTowersButNotDeeperOnes) {
    SidesWorld scene;
    scene.enemySide->CreateObjects(0, 0);
    const auto& towers = scene.enemySide->Towers;
    // Lone is a tower itself and Child sits directly under Group. Grandchild lies one level
    // further down, below Row, and is not registered.
    ASSERT_EQ(towers.size(), 2u);
    EXPECT_EQ(towers[0]->GetGameObject().name, "Lone");
    EXPECT_EQ(towers[1]->GetGameObject().name, "Child");
    for (const auto& tower : towers) {
        EXPECT_EQ(tower->parentField, scene.enemySide);
        EXPECT_EQ(tower->side, EnPlayingSide::ENEMY);
        EXPECT_EQ(tower->views.size(), 3u);
    }
    const engine::GameObject* grandchild = scene.enemySide->GetGameObject().FindPath("Group/Row/Grandchild");
    ASSERT_NE(grandchild, nullptr);
    const Tower* ignored = grandchild->GetComponent<Tower>();
    // The deeper tower exists in the scene but was never set up: it has no half and no blocks.
    EXPECT_FALSE(ignored->parentField);
    EXPECT_TRUE(ignored->views.empty());
}

TEST(SideManagerLayout, GateOddsComeFromTheRecordOrAreDrawnWhenThereIsNone) {
    struct Case {
        EnPlayingSide side;
        int realIndex;
        // Record values; none: drawn 0..99, goalkeeper -1.
        std::optional<int> percentGateMove;
        std::optional<int> percentSpawnGoalkeeper;
        int indexGoalkeeper;
    };
    // The player's spawn chance is 0 with or without a record, while its gate move follows the
    // record or the draw just as the enemy's does.
    const std::vector<Case> cases{
        {EnPlayingSide::ENEMY, 0, 100, 70, 1},
        {EnPlayingSide::ENEMY, -1, std::nullopt, std::nullopt, -1},
        {EnPlayingSide::ENEMY, 5, std::nullopt, std::nullopt, -1},  // past the stored records
        {EnPlayingSide::PLAYER, 0, 20, 0, 0},                       // the record says 100
        {EnPlayingSide::PLAYER, -1, std::nullopt, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SideName(c.side)) + " " + std::to_string(c.realIndex));
        for (const uint64_t seed : {1u, 2u, 3u}) {
            SidesWorld scene(seed);
            // A copy of the generator, so looking ahead does not advance the world's own. The two
            // draws must be taken in the order CreateObjects takes them: gate move first,
            // goalkeeper second.
            engine::Random draws = scene.world.random;
            const int firstDraw = draws.Range(0, 100);
            const int secondDraw = draws.Range(0, 100);
            scene.Side(c.side)->CreateObjects(0, c.realIndex);
            const Gate& gate = *scene.GateOf(c.side).gate;
            if (c.percentGateMove) {
                EXPECT_EQ(gate.PercentGateMove, *c.percentGateMove);
            } else {
                EXPECT_EQ(gate.PercentGateMove, firstDraw);
            }
            EXPECT_EQ(gate.PercentSpawnGoalkeeper, c.percentSpawnGoalkeeper.value_or(secondDraw));
            EXPECT_EQ(gate.IndexGoalkeeper, c.indexGoalkeeper);
            EXPECT_FALSE(gate.IsOpen);
            EXPECT_FALSE(
                engine::ContentLibrary::Of(scene.world)->HasErrors());  // a missing record is no error
        }
    }
}

TEST(SideManagerClear, ResetsTheCountAndEmptiesTheHalfWithoutOpeningTheGate) {
    SidesWorld scene;
    scene.enemySide->CreateObjects(0, 0);
    Tower* lone = scene.enemySide->Towers[0].Get();
    // Three hits crush a three-block tower. The tower under Group still stands, so the gate has no
    // reason to open yet.
    for (int hit = 0; hit < 3; ++hit) {
        lone->Damage();
    }
    scene.Frames(1);
    ASSERT_EQ(scene.enemySide->CountCrashesTowers, 1);
    engine::GameObject* group = scene.enemySide->GetGameObject().FindChild("Group");
    bool completed = false;
    // Runs for a second and is cut off after one frame of 0.02 s, so clearing the half has to
    // cancel it while it is still moving an object about to go.
    engine::Tweens::MoveY(group->GetTransform(), 3.0f, 1.0f).OnComplete([&completed] { completed = true; });
    scene.Frames(1);

    scene.enemySide->DestroyAllObjects();
    EXPECT_EQ(scene.enemySide->CountCrashesTowers, 0);
    EXPECT_TRUE(scene.enemySide->Towers.empty());
    EXPECT_FALSE(completed);  // cancelled, not completed
    scene.Frames(1);
    EXPECT_TRUE(scene.enemySide->GetGameObject().Children().empty());
    // Clearing leaves the tower list empty just as crushing the last tower does, yet only the
    // crushing may open the gate.
    EXPECT_FALSE(scene.enemy.gate->IsOpen);
    EXPECT_TRUE(scene.enemy.wall->ActiveSelf());
    EXPECT_TRUE(scene.Traced("gateOpened").empty());

    // Built again, the half counts from zero.
    scene.enemySide->CreateObjects(0, 0);
    EXPECT_EQ(scene.enemySide->Towers.size(), 2u);
    EXPECT_EQ(scene.enemySide->CountCrashesTowers, 0);
}

TEST(SideManagerGate, CrushingThePlayersLastTowerOpensItsGateWithoutAGoalkeeper) {
    // Several seeds, so that a goalkeeper missing by a lucky draw does not pass for a rule.
    for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
        SidesWorld scene(seed);
        scene.playerSide->CreateObjects(0, 0);  // its record asks for a goalkeeper every time
        ASSERT_EQ(scene.playerSide->Towers.size(), 1u);
        Tower* home = scene.playerSide->Towers[0].Get();
        for (int hit = 0; hit < 3; ++hit) {
            home->Damage();
        }
        scene.Frames(1);
        EXPECT_TRUE(scene.player.gate->IsOpen);
        // One frame after the last hit the crushed tower has left the half.
        EXPECT_TRUE(scene.playerSide->GetGameObject().Children().empty());
        const auto opened = scene.Traced("gateOpened");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0]["side"], "PLAYER");
        EXPECT_EQ(opened[0]["goalkeeper"], "");
    }
}

}  // namespace
