/*
 * Runs a bot's aiming and its knock-out. StartAiming draws a time budget into aimTimer, and
 * TakeAimingTurn spends it in a chain of rotation tweens: each completed turn starts the next one,
 * and the last calls StopAiming, which pushes the ball. ThrowTarget picks a new point for each
 * turn, so the throw follows the last one drawn. A stun is split between CharacterMove, which
 * locks movement, and KnockedDownBody, which changes the collider.
 */
#include "game/characters/BotAiming.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/TakeBall.h"
#include "game/core/Planar.h"
#include "game/match/Gate.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"

void BotAiming::Awake() {
    characterMove.Reset(GetComponent<CharacterMove>());
}

void BotAiming::StartAiming(glm::vec2 /*playerPosition*/, glm::vec2 /*ballPosition*/) {
    isAiming = true;
    aimTimer = GetWorld().random.Range(minAimTime, maxAimTime);
    TakeAimingTurn();
}

void BotAiming::StopAiming() {
    isAiming = false;
    if (botTakeBall) {
        botTakeBall->PushBall();
    }
}

void BotAiming::TakeAimingTurn() {
    const glm::vec2 target = ThrowTarget();
    const glm::vec2 own = Planar(GetTransform().Position());
    const float yaw = YawOf(target - own);
    // The last turn absorbs the remainder, so a budget of at least minAimTime is never cut into a
    // shorter turn. With minAimTime 0.3 and 1.0 drawn, the turns take 0.3, 0.3 and 0.4 seconds:
    // 0.4 is below 0.6, so it is not split again.
    const bool last = aimTimer < 2.0f * minAimTime;
    const float seconds = last ? aimTimer : minAimTime;
    aimTimer = last ? 0.0f : aimTimer - minAimTime;

    const engine::Handle<BotAiming> self(this);
    aimTween.Kill();
    aimTween = engine::Tweens::Rotate(GetTransform(), {0.0f, yaw, 0.0f}, seconds)
                   .SetEase(engine::EnEase::LINEAR)
                   .OnComplete([self, last] {
                       // The tween can complete after the bot is gone, so the callback goes
                       // through a handle instead of a raw pointer.
                       if (!self) {
                           return;
                       }
                       if (last) {
                           self->StopAiming();
                       } else {
                           self->TakeAimingTurn();
                       }
                   });
}

glm::vec2 BotAiming::ThrowTarget() {
    engine::Random& random = GetWorld().random;
    const SideManager* attacked = side.Get();
    // Without a side the random point is taken whatever the roll, which lets the code below
    // dereference attacked.
    if (random.Range(0, 100) < percentRandomDirection || !attacked) {
        return {random.Range(minRandomPositionX, maxRandomPositionX), randomPositionY};
    }
    std::vector<const Tower*> towers;
    for (const engine::Handle<Tower>& tower : attacked->Towers) {
        if (tower) {
            towers.push_back(tower.Get());
        }
    }
    // With neither a tower nor a gate left, the bot's own position stays as the base and only the
    // random error gives a direction.
    glm::vec2 aim = Planar(GetTransform().Position());
    if (!towers.empty()) {
        aim = Planar(towers[static_cast<size_t>(random.Range(0, static_cast<int>(towers.size())))]
                         ->GetTransform()
                         .Position());
    } else if (attacked->gate) {
        aim = Planar(attacked->gate->GetTransform().Position());
    }
    const float errorX = random.Range(-aimError.x, aimError.x);
    const float errorY = random.Range(-aimError.y, aimError.y);
    return aim + glm::vec2(errorX, errorY);
}

SideManager* BotAiming::Side() const {
    return side.Get();
}

void BotAiming::SetSide(SideManager* value) {
    side.Reset(value);
}

void BotAiming::Stun() {
    if (characterMove) {
        characterMove->SetIsStun(true);
    }
    body.KnockDown(GetGameObject(), {fallenLayer, fallenCenter, fallenHeight, fallenClearMask});
    // The side may have been cleared by then, taking the character with it.
    const engine::Handle<BotAiming> self(this);
    engine::TweenManager::Of(GetWorld()).NewSequence().AppendInterval(stunDuration).AppendCallback([self] {
        if (!self) {
            return;
        }
        if (self->characterMove) {
            self->characterMove->SetIsStun(false);
        }
        self->body.GetUp(self->GetGameObject());
    });
}

void BotAiming::BlockBall() {
    body.BlockBall(GetGameObject());
}
