/*
 * Ends sublevels by calling FinishGame directly on the real game scene, then steps frames and
 * checks what the player sees and hears. The side passed is the one that conceded, so ENEMY is a
 * goal for the player and PLAYER is a loss. Label and confetti are looked up afresh on each check.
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
    // True as soon as one direct child is alive; GoalConfetti must exist and each child must carry
    // a ParticleSystem.
    bool AnyConfetti() {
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
    // With the 30 frames above, this is 120 frames, or 2 s, after the goal.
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

// Once per loss, whether the lose screen comes (an attempt left) or the after-level screen does.
TEST_F(GoalCelebrationScene, ALostSublevelPlaysTheLoseStingOnce) {
    for (const int attempt : {0, manager->countAdditionalAttempts}) {
        SCOPED_TRACE(attempt);
        manager->ResetLevel();
        Frames(60);
        // The event list keeps growing across both passes, so counting starts here to leave out
        // the first pass's sting.
        const size_t before = Events("sound").size();
        manager->StartGame();
        manager->currentAttempt = attempt;
        Frames(5);
        manager->FinishGame(EnPlayingSide::PLAYER);
        Frames(90);
        int stings = 0;
        const auto sounds = Events("sound");
        for (size_t i = before; i < sounds.size(); ++i) {
            stings += sounds[i]["key"] == "lose" ? 1 : 0;
        }
        EXPECT_EQ(stings, 1);
    }
}

}  // namespace
