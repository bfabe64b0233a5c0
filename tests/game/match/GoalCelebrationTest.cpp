/*
 * Ends a sublevel in the loaded game scene and checks what the goal puts on show. Both tests start
 * a game, let five frames pass and finish it for one side. The ENEMY finish must raise the label
 * and the confetti, the PLAYER finish neither.
 */
#include "game/match/GoalCelebration.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

class GoalCelebrationScene : public GameSceneFixture {
protected:
    engine::GameObject* Label() { return world.Find("GameScreen/GoalLabel"); }
    bool AnyConfetti() {
        // Each child needs a ParticleSystem, as the lookup is dereferenced directly; one live
        // system is enough.
        for (const auto& child : world.Find("GoalConfetti")->Children()) {
            if (child->GetComponent<engine::ParticleSystem>()->IsAlive()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(GoalCelebrationScene, AGoalPopsTheLabelAndThrowsConfettiThenTheLabelGoes) {
    ASSERT_NE(Label(), nullptr);
    EXPECT_FALSE(Label()->ActiveSelf()) << "hidden until a goal";
    manager->StartGame();
    Frames(5);
    manager->FinishGame(EnPlayingSide::ENEMY);
    EXPECT_TRUE(Label()->ActiveSelf());
    Frames(30);  // 0.5 s: grown in
    EXPECT_NEAR(Label()->GetTransform().LocalScale().x, 1.0f, 0.02f);
    EXPECT_TRUE(AnyConfetti());
    // Together with the 30 frames above this is 120, about 2 s after the goal.
    Frames(90);
    EXPECT_FALSE(Label()->ActiveSelf()) << "gone after its moment";
}

TEST_F(GoalCelebrationScene, ALostSublevelShowsNoGoal) {
    manager->StartGame();
    Frames(5);
    manager->FinishGame(EnPlayingSide::PLAYER);
    Frames(10);
    EXPECT_FALSE(Label()->ActiveSelf());
    EXPECT_FALSE(AnyConfetti());
}

}  // namespace
