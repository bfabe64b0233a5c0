#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/SideRing.h"
#include "engine/ui/UiSystem.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/TutorialManager.h"
#include "game/match/ColorsManager.h"
#include "game/match/FinishZone.h"
#include "game/match/Gate.h"
#include "game/match/GateMove.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// The real game scene, with a hand that throws the ball for the player. The characters are
// taken off the field so that the ball goes where the hand sends it.
class MatchFlow : public GameSceneFixture {
protected:
    void BenchCharacters() {
        for (CharacterMove* character : world.FindObjectsOfType<CharacterMove>()) {
            character->GetGameObject().SetActive(false);
        }
    }

    // Where the player would aim: the nearest enemy tower, or the open gate's finish zone.
    glm::vec2 EnemyTarget() const {
        const SideManager& enemy = *manager->enemySide;
        for (const auto& tower : enemy.Towers) {
            if (tower) {
                const glm::vec3 p = tower->GetTransform().Position();
                return {p.x, p.z};
            }
        }
        const Gate& gate = *enemy.gate;
        const FinishZone* zone = gate.gateMove && gate.gateMove->GetGameObject().ActiveInHierarchy()
                                     ? gate.moveGateFinish.Get()
                                     : gate.staticGateFinish.Get();
        const glm::vec3 p = zone ? zone->GetTransform().Position() : glm::vec3(0, 0, 9);
        return {p.x, p.z};
    }

    // Puts the ball in front of the player's towers and throws it at `target`.
    void Throw(glm::vec2 target) {
        BenchCharacters();
        Ball* ball = manager->ball ? manager->ball->GetComponent<Ball>() : nullptr;
        ASSERT_NE(ball, nullptr);
        ball->CurrentSide = EnPlayingSide::PLAYER;
        const glm::vec3 from(0.0f, ball->GetTransform().Position().y, -1.0f);
        ball->GetTransform().SetPosition(from);
        const glm::vec2 direction = glm::normalize(target - glm::vec2(from.x, from.z));
        ball->StartMove(direction);
    }

    // Throws at the enemy half until the sublevel ends; returns false if it does not within
    // `maxSeconds` of game time.
    bool PlaySublevelToWin(double maxSeconds = 90.0) {
        const int startSublevel = manager->Sublevel();
        const int startLevel = manager->Level();
        double elapsed = 0.0;
        while (elapsed < maxSeconds) {
            if (manager->IsGame && manager->ball) {
                Throw(EnemyTarget());
            }
            for (int i = 0; i < 60 && elapsed < maxSeconds; ++i, elapsed += kFrame) {
                world.Tick(kFrame);
                if (!manager->IsGame) {
                    Frames(100);  // the transition to the next sublevel or the win screen
                    return manager->Sublevel() != startSublevel || manager->Level() != startLevel;
                }
            }
        }
        return false;
    }
};

TEST_F(MatchFlow, MenuShowsThePlayersHalfAndStoresTheLevel) {
    EXPECT_FALSE(manager->IsGame);
    EXPECT_EQ(manager->Level(), 0);
    EXPECT_FALSE(manager->playerSide->Towers.empty());
    EXPECT_TRUE(manager->enemySide->Towers.empty());
    EXPECT_EQ(store->KindOf("TBLevel"), engine::StoredKind::Integer);
}

// A new player keeps track of their half by its colour: pressing start must not repaint it.
TEST_F(MatchFlow, TheMatchIsPlayedInTheColoursTheMenuShowed) {
    const ColorsManager& colours = *manager->colorsManager;
    Frames(60);  // the menu's fade is over
    engine::Color menuPlayer = colours.playerTowerMaterial->Color();
    engine::Color menuEnemy = colours.enemyTowerMaterial->Color();
    for (int level = 0; level < 4; ++level) {
        manager->StartGame();
        Frames(60);
        EXPECT_EQ(colours.playerTowerMaterial->Color(), menuPlayer) << "level " << level;
        EXPECT_EQ(colours.enemyTowerMaterial->Color(), menuEnemy) << "level " << level;
        const Ball* ball = manager->ball ? manager->ball->GetComponent<Ball>() : nullptr;
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->ColorPlayer, menuPlayer);
        EXPECT_EQ(ball->ColorEnemy, menuEnemy);
        // Back in the menu the next level's pair is drawn and shown before it is played.
        manager->ResetLevel();
        Frames(60);
        EXPECT_EQ(colours.playerTowerMaterial->Color(), colours.CurrentColor.firstColor);
        EXPECT_EQ(colours.enemyTowerMaterial->Color(), colours.CurrentColor.secondColor);
        menuPlayer = colours.playerTowerMaterial->Color();
        menuEnemy = colours.enemyTowerMaterial->Color();
    }
}

// Suits come from the shop in any colour: the ring on the floor is what tells the sides apart.
TEST_F(MatchFlow, EveryCharacterAndTheBallShowTheirSidesColourOnTheFloor) {
    const ColorsManager& colours = *manager->colorsManager;
    manager->StartGame();
    Frames(30);
    const auto* player = manager->playerCharacterMove.Get();
    ASSERT_NE(player, nullptr);
    int enemies = 0;
    for (CharacterMove* character : world.FindObjectsOfType<CharacterMove>()) {
        const auto* ring = character->GetComponent<engine::SideRing>();
        ASSERT_NE(ring, nullptr) << character->GetGameObject().PathName();
        if (character == player) {
            EXPECT_EQ(ring->RingColor(), colours.CurrentColor.firstColor);
            EXPECT_GT(ring->fill, 0.0f) << "the player's own ring stands apart";
        } else {
            EXPECT_EQ(ring->RingColor(), colours.CurrentColor.secondColor)
                << character->GetGameObject().PathName();
            ++enemies;
        }
    }
    EXPECT_GT(enemies, 0);
    Ball* ball = manager->ball ? manager->ball->GetComponent<Ball>() : nullptr;
    ASSERT_NE(ball, nullptr);
    const auto* spot = ball->GetComponent<engine::SideRing>();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->RingColor(), colours.CurrentColor.firstColor);
    ball->SetSide(EnPlayingSide::ENEMY);
    EXPECT_EQ(spot->RingColor(), colours.CurrentColor.secondColor);
    EXPECT_GT(spot->rimColor.a, 0.0f) << "a rim keeps the spot apart from a floor of its colour";
}

TEST_F(MatchFlow, ThrownBallKnocksBlocksOffAnEnemyTower) {
    manager->StartGame();
    Frames(2);
    ASSERT_FALSE(manager->enemySide->Towers.empty());
    Tower* tower = manager->enemySide->Towers.front().Get();
    const size_t blocks = tower->views.size();
    const glm::vec3 p = tower->GetTransform().Position();
    Throw({p.x, p.z});
    for (int i = 0; i < 120 && tower->views.size() == blocks; ++i) {
        world.Tick(kFrame);
    }
    EXPECT_LT(tower->views.size(), blocks);
}

TEST_F(MatchFlow, WholeLevelIsWonThroughThePhysicsAndCounted) {
    manager->StartGame();
    for (int sublevel = 0; sublevel < manager->countSublevelsInLevel; ++sublevel) {
        ASSERT_TRUE(PlaySublevelToWin()) << "sublevel " << sublevel << " did not end in a win";
    }
    EXPECT_EQ(manager->Level(), 1);
    EXPECT_EQ(manager->Sublevel(), 0);
    EXPECT_EQ(store->GetInt("TBLevel"), 1);
    EXPECT_EQ(store->GetInt("TBTutorialComplete"), 1);

    std::ifstream events(folder / "analytics.jsonl");
    std::stringstream text;
    text << events.rdbuf();
    EXPECT_NE(text.str().find(R"("event":"LevelComplete")"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(R"("Index":"0")"), std::string::npos) << text.str();

    manager->ResetLevel();
    Frames(60);
    EXPECT_FALSE(manager->playerSide->Towers.empty());
    EXPECT_TRUE(manager->enemySide->Towers.empty());
}

TEST_F(MatchFlow, BallInThePlayersGoalLosesTheSublevel) {
    manager->StartGame();
    Frames(2);
    // Clear the player's half by hand so its gate opens, then put the ball into its goal.
    for (int guard = 0; guard < 50 && !manager->playerSide->Towers.empty(); ++guard) {
        Tower* tower = manager->playerSide->Towers.front().Get();
        tower->Damage();
        Frames(1);
    }
    ASSERT_TRUE(manager->playerSide->gate->IsOpen);
    const Gate& gate = *manager->playerSide->gate;
    const FinishZone* zone = gate.gateMove && gate.gateMove->GetGameObject().ActiveInHierarchy()
                                 ? gate.moveGateFinish.Get()
                                 : gate.staticGateFinish.Get();
    ASSERT_NE(zone, nullptr);
    BenchCharacters();
    Ball* ball = manager->ball->GetComponent<Ball>();
    ball->CurrentSide = EnPlayingSide::ENEMY;
    const glm::vec3 goal = zone->GetTransform().Position();
    ball->GetTransform().SetPosition({goal.x, ball->GetTransform().Position().y, goal.z + 2.0f});
    ball->StartMove(glm::normalize(glm::vec2(0.0f, -1.0f)));
    for (int i = 0; i < 240 && manager->IsGame; ++i) {
        world.Tick(kFrame);
    }
    EXPECT_FALSE(manager->IsGame);
    EXPECT_EQ(manager->Level(), 0);
}

}  // namespace

namespace {

class FirstSublevel : public GameSceneFixture {
protected:
    FirstSublevel() { tutorialDone = false; }
};

// The fresh ball lies ahead of the player's pickup trigger: nothing catches it before the player
// runs, so the first hint ("drag to run") comes first and the "aim" hint only with a real catch.
TEST_F(FirstSublevel, TheBallWaitsForThePlayerAndTheRunHintComesFirst) {
    TutorialManager* tutorial = TutorialManager::Find();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->steps.size(), 3u);
    manager->StartGame();
    int firstShown = -1;
    for (int frame = 0; frame < 120 && firstShown < 0; ++frame) {
        world.Tick(kFrame);
        for (size_t i = 0; i < tutorial->steps.size(); ++i) {
            if (tutorial->steps[i] && tutorial->steps[i]->ActiveInHierarchy()) {
                firstShown = static_cast<int>(i);
            }
        }
        const Ball* ball = manager->ball ? manager->ball->GetComponent<Ball>() : nullptr;
        ASSERT_NE(ball, nullptr);
        EXPECT_FALSE(ball->IsTied) << "caught untouched at frame " << frame;
    }
    EXPECT_EQ(firstShown, 0);
}

// The "drag to run" hint waits with play frozen; the player's drag on the field closes it and
// is itself the run: no tap on the hint, no lifted finger.
TEST_F(FirstSublevel, TheRunHintClosesAsTheFingerDragsAndTheDragRuns) {
    engine::UiSystem* ui = engine::UiSystem::Of(world);
    if (!ui) {
        ui = engine::UiSystem::Install(world);
    }
    ui->SetWindowSize({540.0f, 960.0f});
    TutorialManager* tutorial = TutorialManager::Find();
    ASSERT_NE(tutorial, nullptr);
    manager->StartGame();
    for (int frame = 0; frame < 120 && tutorial->ShownStep() != 0; ++frame) {
        world.Tick(kFrame);
    }
    ASSERT_EQ(tutorial->ShownStep(), 0);
    ASSERT_EQ(world.time.TimeScale(), 0.0f);
    engine::GameObject* player = world.Find("PlayerCharacter");
    ASSERT_NE(player, nullptr);
    const glm::vec3 before = player->GetTransform().Position();
    // Low on the field, in the player's half, and up the screen towards the ball.
    glm::vec2 finger{270.0f, 300.0f};
    world.input.PressPointer(finger);
    world.Tick(kFrame);
    EXPECT_EQ(tutorial->ShownStep(), 0) << "a press alone is no drag";
    finger.y += 3.0f;
    world.input.MovePointer(finger);
    world.Tick(kFrame);
    EXPECT_EQ(tutorial->ShownStep(), -1);
    EXPECT_EQ(world.time.TimeScale(), 1.0f);
    // The same drag goes on and runs the character (up to the ball, where the aim hint comes).
    for (int i = 0; i < 60 && tutorial->ShownStep() < 0; ++i) {
        finger.y += 3.0f;
        world.input.MovePointer(finger);
        world.Tick(kFrame);
    }
    const glm::vec3 after = player->GetTransform().Position();
    EXPECT_GT(glm::distance(before, after), 0.3f) << "the drag that closed the hint ran the character";
    world.input.ReleasePointer(finger);
}

}  // namespace
