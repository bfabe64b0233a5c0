/*
 * Plays the real game scene through GameManager: levels made of sublevels, goals, losses, second
 * chances, resets and the saved level counter. Tests report a goal by calling FinishGame with the
 * losing side, then tick frames so the timed transition can run. Results are read from the
 * manager, the save store and the events the game writes to its trace. The small derived fixtures
 * differ only in the level stored before the scene loads, since the manager reads it at start.
 */
#include "game/match/GameManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterMove.h"
#include "game/core/SaveManager.h"
#include "game/match/FinishZone.h"
#include "game/match/Gate.h"
#include "game/match/GateSettings.h"
#include "game/match/MainScreen.h"
#include "game/match/ProgressLevel.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// Adds a stored level, a haptics service and trace lookups to the shared scene fixture.
class GameManagerFlow : public GameSceneFixture {
protected:
    // A storedLevel of 0 writes nothing, so the manager starts from an empty store. Both steps
    // belong here because the scene's components start after this hook and may look for the level
    // and the service then.
    void BeforeSceneLoad() override {
        if (storedLevel != 0) {
            store->SetInt("TBLevel", storedLevel);
        }
        world.services.Set(std::make_unique<engine::Haptics>());
    }
    // A goal against the given side, as a finish zone reports it.
    void Goal(EnPlayingSide loseSide) { manager->FinishGame(loseSide); }

    // Searches from the end because each rebuild adds another sideBuilt event and only the newest
    // describes the half now standing. Gives a null value when that side was never built.
    nlohmann::json LastSide(const std::string& side) const {
        const auto built = Events("sideBuilt");
        for (auto it = built.rbegin(); it != built.rend(); ++it) {
            if ((*it)["side"] == side) {
                return *it;
            }
        }
        return {};
    }

    // Derived fixtures set this in their constructors, which googletest runs before SetUp and
    // therefore before BeforeSceneLoad.
    int storedLevel = 0;
};

// One level and sublevel with the layouts and gate records they must lead to. In the fixed range
// the enemy layout is level * 3 + sublevel, so level 3, sublevel 2 gives 11 and level 29, sublevel
// 2 gives 89. The player layout is level / 10 rounded down, so level 29 gives 2. From level 30
// both layouts are random, the enemy loads no gate record and the player uses record 3.
struct LayoutCase {
    int level;
    int sublevel;
    int enemyLayout;        // -1: random within countEnemyLocation
    int enemyGateSettings;  // -1: none loaded
    int playerLayout;       // -1: random within countPlayerLocation
    int playerGateSettings;
};

TEST_F(GameManagerFlow, LayoutChoiceFollowsLevelAndSublevel) {
    const LayoutCase cases[] = {
        {0, 0, 0, 0, 0, 0},    {3, 2, 11, 11, 0, 0},   {10, 0, 30, 30, 1, 1},
        {29, 2, 89, 89, 2, 2}, {30, 0, -1, -1, -1, 3}, {35, 1, -1, -1, -1, 3},
    };
    for (const LayoutCase& c : cases) {
        // Each case starts from a reset so that towers of the case before do not remain. Level and
        // sublevel must be set before the two build calls, which choose their layouts from them.
        manager->ResetLevel();
        manager->SetLevel(c.level);
        manager->SetSublevel(c.sublevel);
        manager->LoadPlayerTowers();
        manager->CreateEnemyObjects();
        const nlohmann::json enemy = LastSide("ENEMY");
        const nlohmann::json player = LastSide("PLAYER");
        if (c.enemyLayout >= 0) {
            EXPECT_EQ(enemy["layout"], c.enemyLayout) << "level " << c.level;
            // The index the manager keeps must match what was really built, for random layouts as
            // well as fixed ones.
            EXPECT_EQ(manager->currentIndexLocation, c.enemyLayout);
        } else {
            EXPECT_GE(enemy["layout"].get<int>(), 0);
            EXPECT_LT(enemy["layout"].get<int>(), manager->countEnemyLocation);
            EXPECT_EQ(manager->currentIndexLocation, enemy["layout"].get<int>());
        }
        EXPECT_EQ(enemy["gateSettings"], c.enemyGateSettings) << "level " << c.level;
        if (c.playerLayout >= 0) {
            EXPECT_EQ(player["layout"], c.playerLayout) << "level " << c.level;
        } else {
            EXPECT_LT(player["layout"].get<int>(), manager->countPlayerLocation);
        }
        EXPECT_EQ(player["gateSettings"], c.playerGateSettings) << "level " << c.level;
        // The player's half never gets a goalkeeper, whatever its record says.
        EXPECT_EQ(manager->playerSide->gate->PercentSpawnGoalkeeper, 0);
        // With -1 no record was loaded, so there is nothing to compare the gate with.
        if (c.enemyGateSettings >= 0) {
            const auto record = engine::ContentLibrary::Of(world)->Load<GateSettings>(
                "GateSettings/ENEMY/GateSetting" + std::to_string(c.enemyGateSettings));
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(manager->enemySide->gate->PercentGateMove, record->percentGateMove);
        }
    }
}

// No level is stored for this fixture, so zero is also what a new player gets.
TEST_F(GameManagerFlow, TutorialLevelStartsAtTheStoredLevelZero) {
    EXPECT_EQ(manager->Level(), 0);
    EXPECT_EQ(manager->Sublevel(), 0);
    EXPECT_EQ(store->GetInt("TBLevel"), 0);  // written back at start
}

class StoredLevelFlow : public GameManagerFlow {
protected:
    StoredLevelFlow() { storedLevel = 4; }
};

// Three goals against the enemy win the level, raising it from 4 to 5 in both the manager and the
// store. Sublevels count from zero, so the last result carries 2.
TEST_F(StoredLevelFlow, StartReadsTheStoredLevelAndAWinRaisesIt) {
    EXPECT_EQ(manager->Level(), 4);
    manager->StartGame();
    for (int s = 0; s < manager->countSublevelsInLevel; ++s) {
        Goal(EnPlayingSide::ENEMY);
        Frames(100);  // the transition: a pause, the bots shrinking, a pause
    }
    EXPECT_EQ(manager->Level(), 5);
    EXPECT_EQ(store->GetInt("TBLevel"), 5);
    const auto results = Events("sublevelEnd");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2]["sublevel"], 2);
}

TEST_F(GameManagerFlow, ResetDuringTheTransitionCancelsTheNextSublevel) {
    manager->StartGame();
    Goal(EnPlayingSide::ENEMY);
    EXPECT_TRUE(manager->IsNextSublevelPending());
    // 20 frames are a third of a second, well inside the transition. The 120 frames after the
    // reset are longer than the 100 that other tests allow for a whole transition, so a next
    // sublevel that was not cancelled would have started by then.
    Frames(20);
    manager->ResetLevel();
    Frames(120);
    EXPECT_FALSE(manager->IsNextSublevelPending());
    EXPECT_FALSE(manager->IsGame);
    EXPECT_EQ(manager->Sublevel(), 0);
    EXPECT_TRUE(Events("sublevelStart").empty());
    EXPECT_TRUE(manager->enemySide->Towers.empty());
}

// The attempt is spent in sublevel 0 and must still count as spent in sublevel 1: the first loss
// offers LoseScreen, the second goes straight to RewardAfterLevelScreen. The level stays at 0
// because it was never won.
TEST_F(GameManagerFlow, OneSecondChancePerLevelAcrossItsSublevels) {
    manager->StartGame();
    Goal(EnPlayingSide::PLAYER);
    EXPECT_EQ(Events("screen").back()["name"], "LoseScreen");
    manager->StartSecondChance();
    EXPECT_TRUE(manager->IsGame);
    EXPECT_EQ(manager->currentAttempt, 1);
    Frames(40);  // the player's towers go up again after half a second
    EXPECT_FALSE(manager->playerSide->Towers.empty());
    Goal(EnPlayingSide::ENEMY);
    Frames(100);
    EXPECT_EQ(manager->Sublevel(), 1);
    Goal(EnPlayingSide::PLAYER);
    EXPECT_EQ(Events("screen").back()["name"], "RewardAfterLevelScreen");
    EXPECT_EQ(manager->Level(), 0);
}

TEST_F(GameManagerFlow, ALostSublevelIsLoggedWithItsLayout) {
    manager->SetLevel(2);
    manager->StartGame();
    Goal(EnPlayingSide::PLAYER);
    // The event must reach the file within these three ticks, as it is read from disk while the
    // game is still running.
    Frames(3);
    std::ifstream events(folder / "analytics.jsonl");
    std::stringstream text;
    text << events.rdbuf();
    EXPECT_NE(text.str().find(R"("event":"LoseSublevel")"), std::string::npos) << text.str();
    // Level 2, sublevel 0 gives layout 2 * 3 + 0 = 6, logged as text and not as a number.
    EXPECT_NE(text.str().find(R"("Index":"6")"), std::string::npos) << text.str();
}

TEST_F(GameManagerFlow, FinishedBallStopsShrinksAndGoes) {
    manager->StartGame();
    // A copy of the handle follows this one ball; manager->ball may point at the next ball later
    // on. The handle turns false once its object is destroyed.
    engine::Handle<engine::GameObject> ball = manager->ball;
    ASSERT_TRUE(ball);
    Goal(EnPlayingSide::ENEMY);
    Frames(30);
    ASSERT_TRUE(ball);
    // After half a second the ball has shrunk but still exists; by 70 frames, about 1.17 s, it is
    // gone.
    EXPECT_LT(ball->GetTransform().LocalScale().x, 0.6f);
    Frames(40);
    EXPECT_FALSE(ball);
}

// Only the first goal counts. The repeat must not skip a sublevel, and the goal against the player
// must not turn the win into a loss.
TEST_F(GameManagerFlow, ASecondGoalInADecidedSublevelChangesNothing) {
    manager->StartGame();
    Goal(EnPlayingSide::ENEMY);
    Goal(EnPlayingSide::ENEMY);
    Goal(EnPlayingSide::PLAYER);
    Frames(100);
    EXPECT_EQ(Events("sublevelEnd").size(), 1u);
    EXPECT_EQ(manager->Sublevel(), 1);
    EXPECT_TRUE(manager->IsGame);
}

// What the player's character plays when a sublevel ends: a cheer after a goal that leaves
// more of the level to play, over before the next sublevel starts; a defeat when the enemy
// scores, left when play resumes; a victory dance when the goal wins the level.
TEST_F(GameManagerFlow, ThePlayerCheersAGoalSlumpsOnALossAndDancesOnTheLevelWin) {
    // Looks the animator up afresh on each call. The fallback text is in none of the expected
    // sets, so a missing character fails with a readable message.
    const auto playerState = [&] {
        const CharacterMove* move = manager->playerCharacterMove.Get();
        const engine::Animator* animator = move ? move->GetComponent<engine::Animator>() : nullptr;
        return animator ? animator->CurrentStateName() : std::string("no animator");
    };
    struct Step {
        EnPlayingSide loseSide;
        std::set<std::string> playing;  // a moment after the goal
        int sublevelAfter;              // once the next sublevel (or the second chance) is under way
    };
    // The loss in the second step leaves the sublevel at 1, since a second chance replays it. The
    // last goal wins the level, and -1 marks that no further sublevel follows.
    const Step steps[] = {
        {EnPlayingSide::ENEMY, {"Cheer"}, 1},
        {EnPlayingSide::PLAYER, {"Lose0", "Lose1"}, 1},
        {EnPlayingSide::ENEMY, {"Cheer"}, 2},
        {EnPlayingSide::ENEMY, {"Dance0", "Dance1"}, -1},
    };
    manager->StartGame();
    Frames(10);
    for (const Step& step : steps) {
        SCOPED_TRACE(manager->Sublevel());
        Goal(step.loseSide);
        Frames(10);
        EXPECT_EQ(step.playing.count(playerState()), 1u) << playerState();
        if (step.sublevelAfter < 0) {
            continue;
        }
        if (step.loseSide == EnPlayingSide::PLAYER) {
            manager->StartSecondChance();
        }
        // Long enough for either path: the transition after a goal or the return to play after a
        // second chance.
        Frames(100);
        EXPECT_EQ(manager->Sublevel(), step.sublevelAfter);
        EXPECT_EQ(playerState(), "Locomotion");
    }
}

class TopLevelFlow : public GameManagerFlow {
protected:
    TopLevelFlow() { storedLevel = std::numeric_limits<int>::max(); }
};

// The counter only grows: a player at its very top plays on at the top, with nothing wrapping
// to a negative level on the way (the layout index, the strip's numbers, the stored counter).
TEST_F(TopLevelFlow, ALevelWonAtTheTopOfTheCounterKeepsItThere) {
    constexpr int kTop = std::numeric_limits<int>::max();
    ASSERT_EQ(manager->Level(), kTop);
    manager->StartGame();
    for (int s = 0; s < manager->countSublevelsInLevel; ++s) {
        Goal(EnPlayingSide::ENEMY);
        Frames(100);
    }
    EXPECT_EQ(manager->Level(), kTop);
    EXPECT_EQ(store->GetInt("TBLevel"), kTop);
    EXPECT_EQ(Events("levelComplete").size(), 1u);
    // Past the fixed sequence: every enemy half was drawn from the random layouts.
    for (const auto& built : Events("sideBuilt")) {
        // A level * 3 that wrapped round could give a negative layout index, which this would
        // catch.
        EXPECT_GE(built["layout"].get<int>(), 0) << built.dump();
    }
    const ProgressLevel* strip = world.FindObjectOfType<ProgressLevel>(true);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->currentLevelView);
    // The views show the level counted from one, so 2147483647 reads as 2147483648 and the next as
    // 2147483649. Neither fits in an int, so the sum has to be done in a wider type.
    EXPECT_EQ(strip->currentLevelView->text, "2147483648");
    EXPECT_EQ(strip->nextLevelView->text, "2147483649");
    const MainScreen* menu = world.FindObjectOfType<MainScreen>(true);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->levelNumberView);
    EXPECT_EQ(menu->levelNumberView->text, "2147483648");
    manager->ResetLevel();
    Frames(60);
    EXPECT_EQ(manager->Level(), kTop);
}

class NegativeLevelFlow : public GameManagerFlow {
protected:
    NegativeLevelFlow() { storedLevel = -7; }
};

// The negative value is replaced by 0 in the store as well, so it does not come back at the next
// start.
TEST_F(NegativeLevelFlow, ANegativeStoredLevelPlaysAsTheFirst) {
    EXPECT_EQ(manager->Level(), 0);
    EXPECT_EQ(store->GetInt("TBLevel"), 0);
    EXPECT_EQ(LastSide("PLAYER")["layout"], 0);
}

// The ball of a decided sublevel shrinks where it stopped; a sliding goal can still sweep its zone
// over it. That is no goal: no sound, no vibration, no trace, no second finish.
TEST_F(GameManagerFlow, ABallInAGoalZoneAfterTheSublevelIsDecidedIsNoGoal) {
    manager->StartGame();
    Gate* gate = manager->enemySide->gate.Get();
    ASSERT_NE(gate, nullptr);
    FinishZone* zone = gate->moveGateFinish.Get();
    ASSERT_NE(zone, nullptr);
    // Set by hand so that the goal surely counts against the enemy.
    zone->Side = EnPlayingSide::ENEMY;
    const engine::Haptics& haptics = *world.services.Get<engine::Haptics>();
    // Taken as a baseline because starting the game may already have played cues.
    const size_t cuesBefore = haptics.CueCount();

    zone->FinishGame();
    ASSERT_FALSE(manager->IsGame);
    EXPECT_EQ(haptics.CueCount(), cuesBefore + 1);
    // Tries the same zone again and then the gate's other zone, since either could touch the
    // stopped ball.
    zone->FinishGame();
    gate->staticGateFinish->FinishGame();
    Frames(10);

    EXPECT_EQ(haptics.CueCount(), cuesBefore + 1);
    EXPECT_EQ(Events("goal").size(), 1u);
    EXPECT_EQ(Events("sublevelEnd").size(), 1u);
    size_t goalSounds = 0;
    for (const auto& sound : Events("sound")) {
        goalSounds += sound["key"] == "goal" ? 1 : 0;
    }
    EXPECT_EQ(goalSounds, 1u);
}

}  // namespace
