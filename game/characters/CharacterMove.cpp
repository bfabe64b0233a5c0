/*
 * Turns a planar target into rigidbody velocity and feeds the animation from the velocity that
 * results. A controller calls SetTargetPosition, which stores a velocity in direction; the next
 * FixedUpdate applies it through Move and then clears it, so a target lasts for one physics step.
 * The same step smooths the animation values and turns the character to the ball. A stun uses two
 * flags, since the body's locks are released before the get-up animation ends.
 */
#include "game/characters/CharacterMove.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/characters/AnimationController.h"
#include "game/core/Planar.h"
#include "game/match/GameManager.h"
#include "game/services/VibrateManager.h"

namespace {

constexpr float kApproachScale = 100.0f;
constexpr float kAnimationStep = 0.1f;         // largest change of the smoothed values per step
constexpr float kAnimationSpeedFactor = 0.5f;  // animation speed per unit of velocity
constexpr float kAnimationAxisFactor = 2.0f;
constexpr uint32_t kFreeLocks =
    engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION_X | engine::FREEZE_ROTATION_Z;
// A knocked-out body neither turns nor walks, but walls, towers and obstacles still push it over
// the floor: locked in place it would let a sliding bar pass through it.
constexpr uint32_t kStunLocks = engine::FREEZE_POSITION_Y | engine::FREEZE_ROTATION;

// Returns the target itself once it is within maxDelta, so the smoothed value settles instead of
// swinging around it.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 delta = target - current;
    const float distance = glm::length(delta);
    // The zero check keeps the division below defined.
    if (distance <= maxDelta || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDelta;
}

// Halves go to the even neighbour, so a velocity of exactly 0.5 along an axis reads as still.
float RoundHalfToEven(float value) {
    const float floor = std::floor(value);
    const float fraction = value - floor;
    if (fraction > 0.5f) {
        return floor + 1.0f;
    }
    if (fraction < 0.5f) {
        return floor;
    }
    // A tie goes to the even side: 1.5 gives 2, 2.5 gives 2, and -0.5 has floor -1, which is odd,
    // and gives 0.
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

}  // namespace

void CharacterMove::Describe(engine::Schema<CharacterMove>& s) {
    s.Field("speed", &CharacterMove::speed, engine::FieldRange::Between(0.0, 1000.0));
    s.Field("maxSpeed", &CharacterMove::maxSpeed, engine::FieldRange::Between(0.0, 1000.0));
    s.Field("animationController", &CharacterMove::animationController);
}

void CharacterMove::Start() {
    rig.Reset(GetComponent<engine::Rigidbody>());
}

void CharacterMove::SetTargetPosition(glm::vec2 target) {
    const glm::vec3 position = GetTransform().Position();
    // The target is placed at the character's own height, so the offset has no vertical part.
    const glm::vec3 offset = glm::vec3(target.x, position.y, target.y) - position;
    const float distance = glm::length(offset);
    if (distance == 0.0f) {
        direction = glm::vec3(0.0f);
        return;
    }
    const float step = static_cast<float>(engine::Time::kFixedDeltaTime);
    // Speed is proportional to the distance until maxSpeed caps it, which slows the character as
    // it arrives. With the default speed of 10, a step of 0.02 would give 20 per unit of distance
    // and reach the cap of 30 at 1.5 units.
    const float velocity = std::min(distance * speed * kApproachScale * step, maxSpeed);
    direction = offset / distance * velocity;
}

void CharacterMove::FixedUpdate() {
    const glm::vec3 velocity = rig ? rig->Velocity() : glm::vec3(0.0f);
    engine::Transform& self = GetTransform();
    // The inverse rotation brings the world velocity into the character's own axes, so the
    // animation can tell forward from sideways whatever the facing.
    const glm::vec3 local = glm::inverse(self.Rotation()) * velocity;
    const glm::vec3 target(RoundHalfToEven(local.x), 0.0f, RoundHalfToEven(local.z));
    animationDirection = MoveTowards(animationDirection, target, kAnimationStep);

    const float magnitude = glm::length(velocity);
    animationSpeed = MoveTowards(animationSpeed, magnitude * kAnimationSpeedFactor, kAnimationStep);
    // A body at rest skips the smoothing and gets speed 1; otherwise the value would sink to 0 and
    // the animation would stand still.
    if (magnitude == 0.0f) {
        animationSpeed = 1.0f;
    }
    if (animationController) {
        animationController->Move(glm::vec2(-kAnimationAxisFactor * animationDirection.x,
                                            kAnimationAxisFactor * animationDirection.z),
                                  animationSpeed);
    }

    // Tests isStun and not stunLocked, so the character does not turn to the ball until it has
    // finished getting up.
    if (Ball && !IsStop && !isStun) {
        const GameManager* game = Manager();
        if (game && game->IsGame) {
            const glm::vec3 ball = Ball->Position();
            const glm::vec3 position = self.Position();
            const float dx = ball.x - position.x;
            const float dz = ball.z - position.z;
            // A ball exactly above or below gives no heading, so the last rotation stays.
            if (dx != 0.0f || dz != 0.0f) {
                self.SetRotation(engine::QuatFromEuler({0.0f, YawOf({dx, dz}), 0.0f}));
            }
        }
    }

    Move();
    // Clearing after Move stops the character at the next step unless a controller sets a new
    // target.
    direction = glm::vec3(0.0f);
}

void CharacterMove::Move() {
    if (rig) {
        // Only the locked part of a stun forces zero here. During the get-up the velocity is
        // already free, but BotInput sends no target until IsStun turns false.
        rig->SetVelocity(IsStop || stunLocked ? glm::vec3(0.0f) : direction);
    }
}

void CharacterMove::ResetRotateVelocity() {
    if (rig) {
        rig->SetAngularVelocity(glm::vec3(0.0f));
    }
}

void CharacterMove::RotateTo(float angle, float time) {
    // An earlier turn is ended first, so two tweens never drive the same rotation, and leftover
    // spin is removed so that it does not add to the new one.
    rotateTween.Kill();
    ResetRotateVelocity();
    rotateTween = engine::Tweens::Rotate(GetTransform(), {0.0f, angle, 0.0f}, time);
}

void CharacterMove::SetIsStun(bool value) {
    if (value) {
        VibrateManager::VibratePop();
        isStun = true;
        if (rig) {
            rig->SetVelocity(glm::vec3(0.0f));
            rig->SetAngularVelocity(glm::vec3(0.0f));
        }
    }
    // Follows the locks in both directions, while isStun is cleared further down, either at once
    // without an animation or by the EndStun callback.
    stunLocked = value;
    if (rig) {
        rig->SetConstraints(value ? kStunLocks : kFreeLocks);
    }
    if (value) {
        if (animationController) {
            animationController->StartStun();
        }
        return;
    }
    if (!animationController) {
        // Nobody would report the end of getting up.
        isStun = false;
        return;
    }
    const engine::Handle<CharacterMove> self(this);
    animationController->EndStun([self] {
        if (self) {
            self->isStun = false;
        }
    });
}

const GameManager* CharacterMove::Manager() {
    // A manager that is being destroyed can still be reachable through the handle, so it is
    // replaced as well as a missing one. The result may be null, which the caller checks.
    if (!manager || manager->IsDestroying()) {
        manager.Reset(GameManager::Instance());
    }
    return manager.Get();
}
