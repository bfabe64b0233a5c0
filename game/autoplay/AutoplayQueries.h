#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/characters/Ball.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/TakeBall.h"
#include "game/match/GameManager.h"

// Read-only looks at the match shared by the autopilot and the tally.

// The player's finger panel: the manager's, else the first in the scene.
inline PlayerInput* FindPlayerInput(engine::World& world, const GameManager& manager) {
    if (PlayerInput* input = manager.playerInput.Get()) {
        return input;
    }
    return world.FindObjectOfType<PlayerInput>();
}

// The current ball, null between balls.
inline Ball* CurrentBall(const GameManager& manager) {
    engine::GameObject* object = manager.ball.Get();
    return object ? object->GetComponent<Ball>() : nullptr;
}

// The ball is tied to the player's pickup trigger.
inline bool IsHeldByPlayer(const Ball& ball, const PlayerInput& input) {
    const TakeBall* trigger = input.playerTakeBall.Get();
    return ball.IsTied && trigger && ball.rootCharacter.Get() == &trigger->GetTransform();
}
