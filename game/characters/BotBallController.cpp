/*
 * Judges balls at a pickup trigger that hangs on a child object of the character, so the movement
 * and the bot are looked up on the parent at each call. Without a parent or a CharacterMove the
 * character counts as not stunned.
 */
#include "game/characters/BotBallController.h"

#include "engine/content/InterfaceRef.h"
#include "engine/core/GameObject.h"
#include "game/characters/Ball.h"
#include "game/characters/BotAiming.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/IBot.h"

bool BotBallController::CheckNeedTakeBall(Ball& ball) {
    // Read before Stun changes it. A burning ball that touches an already stunned character is
    // refused without a second stun, so no second release timer starts.
    const bool stunned = IsCharacterStunned();
    if (ball.SuperMode && !stunned) {
        if (const engine::GameObject* character = GetGameObject().Parent()) {
            if (const auto bot = engine::InterfaceRef<IBot>::FirstOn(*character)) {
                bot->Stun();
            }
        }
    }
    return !ball.SuperMode && !stunned;
}

void BotBallController::BallExitTrigger() {
    if (!IsCharacterStunned()) {
        return;
    }
    if (const engine::GameObject* character = GetGameObject().Parent()) {
        if (auto* bot = character->GetComponent<BotAiming>()) {
            bot->BlockBall();
        }
    }
}

CharacterMove* BotBallController::Character() const {
    const engine::GameObject* character = GetGameObject().Parent();
    return character ? character->GetComponent<CharacterMove>() : nullptr;
}

bool BotBallController::IsCharacterStunned() const {
    const CharacterMove* move = Character();
    return move && move->IsStun();
}
