/*
 * Decides whether a character may take the ball that touches its trigger, and completes the
 * knockout a burning ball causes. CheckNeedTakeBall starts the stun on the parent character, whose
 * capsule is then disabled, and BallExitTrigger enables that capsule again.
 */
#include "game/characters/BotBallController.h"

#include "engine/content/InterfaceRef.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/IBot.h"

bool BotBallController::CheckNeedTakeBall(Ball& ball) {
    const bool stunned = IsCharacterStunned();
    // A character already stunned is not stunned again, so a second burning ball starts no further
    // timer.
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
    // Outside a stun there is no dropped capsule to restore, so an ordinary exit changes nothing.
    if (!IsCharacterStunned()) {
        return;
    }
    if (const engine::GameObject* character = GetGameObject().Parent()) {
        if (auto* capsule = character->GetComponent<engine::CapsuleCollider>()) {
            capsule->SetEnabled(true);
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
