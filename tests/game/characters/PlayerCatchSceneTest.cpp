#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/IBot.h"
#include "game/characters/TakeBall.h"
#include "game/match/SideManager.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

using PlayerCatchScene = GameSceneFixture;

engine::Transform& TriggerOf(const CharacterMove& character) {
    TakeBall* trigger = character.GetComponentInChildren<TakeBall>();
    EXPECT_NE(trigger, nullptr) << character.GetGameObject().PathName();
    return trigger->GetTransform();
}

// The scene's characters as built: a catch hands the ball to the catcher's team (the player's
// trigger is the player's, a bot plays for the team opposite the half it attacks).
TEST_F(PlayerCatchScene, ACatchTurnsTheBallToTheCatchersTeam) {
    manager->StartGame();
    Frames(2);
    ASSERT_TRUE(manager->playerCharacterMove);
    ASSERT_FALSE(manager->bots.empty());
    Ball* ball = manager->ball ? manager->ball->GetComponent<Ball>() : nullptr;
    ASSERT_NE(ball, nullptr);

    ball->CurrentSide = EnPlayingSide::ENEMY;
    ball->StopMove(&TriggerOf(*manager->playerCharacterMove));
    EXPECT_EQ(ball->CurrentSide, EnPlayingSide::PLAYER);

    const GameManager::BotInfo& bot = manager->bots.front();
    ASSERT_TRUE(bot.input);
    EXPECT_EQ(bot.input->Side(), manager->playerSide.Get());
    ball->StopMove(&TriggerOf(*bot.characterMove));
    EXPECT_EQ(ball->CurrentSide, EnPlayingSide::ENEMY);
}

}  // namespace
