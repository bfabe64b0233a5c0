/*
 * Slides a collider between two local x ends and derives the mesh's blend weight from the same x.
 * Each frame Update picks the end from moveIsLeft, Move takes one step towards it, and Update
 * turns around once the end is reached.
 */
#include "game/match/GateMove.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

void GateMove::Describe(engine::Schema<GateMove>& s) {
    s.Field("colliderObject", &GateMove::colliderObject);
    s.Field("leftColliderPosition", &GateMove::leftColliderPosition, engine::FieldRange::Coordinate());
    s.Field("rightColliderPosition", &GateMove::rightColliderPosition, engine::FieldRange::Coordinate());
    s.Field("leftBlendShapesValue", &GateMove::leftBlendShapesValue, engine::FieldRange::Percent());
    s.Field("rightBlendShapesValue", &GateMove::rightBlendShapesValue, engine::FieldRange::Percent());
    s.Field("speed", &GateMove::speed, engine::FieldRange::Between(0.0, 100.0));
    s.Field("meshRenderer", &GateMove::meshRenderer);
}

// Switching off also resets the direction but leaves the collider where it stopped; the return to
// the middle happens on switching on.
void GateMove::SetIsMove(bool value) {
    moveIsLeft = true;
    isMove = value;
    if (value) {
        SetStartPosition();
    }
}

// Keeps the first renderer found; while there is none, each call searches again.
engine::MeshRenderer* GateMove::Renderer() {
    if (!meshRenderer) {
        meshRenderer.Reset(GetComponent<engine::MeshRenderer>());
    }
    return meshRenderer.Get();
}

void GateMove::SetStartPosition() {
    if (colliderObject) {
        glm::vec3 local = colliderObject->LocalPosition();
        local.x = 0.0f;
        colliderObject->SetLocalPosition(local);
    }
    if (engine::MeshRenderer* renderer = Renderer()) {
        // Agrees with MapValue at x 0 for the default ends and weights.
        renderer->SetBlendShapeWeight(0, 50.0f);
    }
}

void GateMove::Move(float targetPosition) {
    if (!colliderObject) {
        return;
    }
    glm::vec3 local = colliderObject->LocalPosition();
    const float step = speed * GetWorld().time.deltaTime;
    // The sign carries the direction. At speed 1 and a 0.02 s frame, x goes from 0 to -0.02 on the
    // way to -1, while from -0.99 it lands on -1.
    const float remaining = targetPosition - local.x;
    // Lands exactly on the target so that the caller can tell the end was reached.
    local.x = std::abs(remaining) <= step ? targetPosition : local.x + std::copysign(step, remaining);
    colliderObject->SetLocalPosition(local);
    if (engine::MeshRenderer* renderer = Renderer()) {
        renderer->SetBlendShapeWeight(0, MapValue(local.x, leftColliderPosition, rightColliderPosition,
                                                  leftBlendShapesValue, rightBlendShapesValue));
    }
}

// The two input bounds must differ, since their difference is the divisor. With the defaults, x
// 0.5 gives 1.5 * 100 / 2 + 0 = 75.
float GateMove::MapValue(float mainValue, float inValueMin, float inValueMax, float outValueMin,
                         float outValueMax) {
    return (mainValue - inValueMin) * (outValueMax - outValueMin) / (inValueMax - inValueMin) + outValueMin;
}

void GateMove::Update() {
    // Developer aid: G starts and stops the sliding.
    if (GetWorld().input.GetKeyDown(engine::KeyCode::G)) {
        SetIsMove(!isMove);
    }
    if (!isMove || !colliderObject) {
        return;
    }
    const float target = moveIsLeft ? leftColliderPosition : rightColliderPosition;
    Move(target);
    // Exact comparison works because Move assigns the target itself on arrival; the new direction
    // applies from the next frame.
    if (colliderObject->LocalPosition().x == target) {
        moveIsLeft = !moveIsLeft;
    }
}
