#include "game/characters/KnockedDownBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/tween/Tweens.h"
#include "game/match/GameManager.h"
#include "game/match/Gate.h"
#include "game/match/Obstacles.h"
#include "game/match/SideManager.h"

namespace {

constexpr int kAlongZ = 2;             // capsule axis: the character's forward axis
constexpr float kProbeHeight = 0.3f;   // rays at the lying body's height
constexpr float kWallGap = 0.05f;      // left between the fallen body and a wall
constexpr float kSlideSeconds = 0.3f;  // the flight onto the back
// Turns of the fall tried in order when the body would not lie clear straight back: the hit
// spins the character a little, a lot, or round.
constexpr float kFallTurns[] = {0.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f, 180.0f};
constexpr int kLyingSamples = 5;  // points along the lying body checked against swept floor

// Whether a body lying from `from` to `to` stays on the field side of both gate lines: a sliding
// goal's blockers sweep along the line and would drag a body lying across it.
bool InFrontOfGates(glm::vec3 from, glm::vec3 to, float radius) {
    const GameManager* manager = GameManager::Instance();
    if (!manager) {
        return true;
    }
    for (const SideManager* side : {manager->playerSide.Get(), manager->enemySide.Get()}) {
        const Gate* gate = side ? side->gate.Get() : nullptr;
        if (!gate) {
            continue;
        }
        const float line = gate->GetTransform().Position().z;
        const float towardsGate = line > 0.0f ? 1.0f : -1.0f;
        if ((from.z - line) * towardsGate < 0.0f && (to.z - line) * towardsGate > -radius) {
            return false;
        }
    }
    return true;
}

glm::vec3 ForwardOf(float yawDegrees) {
    const float yaw = glm::radians(yawDegrees);
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

}  // namespace

void KnockedDownBody::KnockDown(engine::GameObject& character, const Shape& shape) {
    if (down) {
        return;
    }
    down = true;
    engine::CapsuleCollider* capsule = character.GetComponent<engine::CapsuleCollider>();
    if (!capsule) {
        return;
    }
    standingLayer = character.layer;
    standingCenter = capsule->center;
    standingHeight = capsule->height;
    standingDirection = capsule->direction;
    if (shape.layer < 0) {
        // No layer for fallen bodies: the ball can only pass through with the capsule switched off.
        capsule->SetEnabled(false);
        capsuleSwitchedOff = true;
        return;
    }
    const float radius = capsule->radius;
    const float behind = std::max(0.0f, -shape.center.z + 0.5f * shape.height);
    const float ahead = std::max(0.0f, shape.center.z + 0.5f * shape.height);
    engine::Transform& transform = character.GetTransform();
    const float facing = transform.EulerAngles().y;
    const float yaw = ClearFall(character, facing, behind, radius, shape.clearMask);
    const float room = ForwardRoomNeeded(character, yaw, behind, ahead, shape.clearMask);

    character.layer = shape.layer;
    capsule->direction = kAlongZ;
    capsule->center = glm::vec3(shape.center.x, radius, shape.center.z);
    capsule->height = shape.height;

    slide.Kill();
    turn.Kill();
    if (yaw != facing) {
        turn = engine::Tweens::Rotate(transform, {0.0f, yaw, 0.0f}, kSlideSeconds);
    }
    if (room > 0.0f) {
        slide = engine::Tweens::Move(transform, transform.Position() + ForwardOf(yaw) * room, kSlideSeconds);
    }
}

float KnockedDownBody::ClearFall(const engine::GameObject& character, float facing, float behind,
                                 float radius, uint32_t mask) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(character.GetWorld());
    const std::vector<engine::Handle<Obstacles>> obstacles = Obstacles::AllOf(character.GetWorld());
    glm::vec3 origin = character.GetTransform().Position();
    origin.y = kProbeHeight;
    for (const float turnBy : kFallTurns) {
        const float yaw = facing + turnBy;
        const glm::vec3 back = -ForwardOf(yaw);
        engine::RaycastHit hit;
        if (physics && mask != 0 && physics->Raycast(origin, back, behind + kWallGap, hit, mask)) {
            continue;
        }
        bool swept = !InFrontOfGates(origin, origin + back * behind, radius);
        for (int i = 0; i <= kLyingSamples && !swept; ++i) {
            const glm::vec3 at = origin + back * (behind * static_cast<float>(i) / kLyingSamples);
            swept = Obstacles::AnySweeps(obstacles, {at.x, at.z}, radius);
        }
        if (!swept) {
            return yaw;
        }
    }
    return facing;  // nowhere clear: lie straight back and slide off the wall
}

void KnockedDownBody::BlockBall(engine::GameObject& character) {
    if (!down) {
        return;
    }
    if (capsuleSwitchedOff) {
        if (auto* capsule = character.GetComponent<engine::CapsuleCollider>()) {
            capsule->SetEnabled(true);
        }
        capsuleSwitchedOff = false;
        return;
    }
    character.layer = standingLayer;
}

void KnockedDownBody::GetUp(engine::GameObject& character) {
    if (!down) {
        return;
    }
    down = false;
    slide.Kill();
    turn.Kill();
    engine::CapsuleCollider* capsule = character.GetComponent<engine::CapsuleCollider>();
    if (!capsule) {
        return;
    }
    if (capsuleSwitchedOff) {
        capsule->SetEnabled(true);
        capsuleSwitchedOff = false;
        return;
    }
    character.layer = standingLayer;
    capsule->center = standingCenter;
    capsule->height = standingHeight;
    capsule->direction = standingDirection;
}

float KnockedDownBody::ForwardRoomNeeded(const engine::GameObject& character, float yaw, float behind,
                                         float ahead, uint32_t mask) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(character.GetWorld());
    if (!physics || mask == 0 || behind <= 0.0f) {
        return 0.0f;
    }
    const glm::vec3 forward = ForwardOf(yaw);
    glm::vec3 origin = character.GetTransform().Position();
    origin.y = kProbeHeight;
    engine::RaycastHit hit;
    if (!physics->Raycast(origin, -forward, behind + kWallGap, hit, mask)) {
        return 0.0f;
    }
    const float needed = behind + kWallGap - hit.distance;
    // Never slide into what stands in front.
    float free = needed + ahead;
    if (physics->Raycast(origin, forward, needed + ahead + kWallGap, hit, mask)) {
        free = std::max(0.0f, hit.distance - kWallGap);
    }
    return std::min(needed, std::max(0.0f, free - ahead));
}
