#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

// The moving form of an open gate: the collider of the opening slides back and forth along its
// local x, starting from the middle towards the left end, and the goal's mesh bends (blend shape 0)
// so that the opening follows it.
class GateMove : public engine::Component {
public:
    static void Describe(engine::Schema<GateMove>& s);

    bool isMove = false;
    engine::Handle<engine::Transform> colliderObject;
    float leftColliderPosition = -1.0f;    // local x
    float rightColliderPosition = 1.0f;    // local x
    float leftBlendShapesValue = 0.0f;     // mesh weight at the left end
    float rightBlendShapesValue = 100.0f;  // mesh weight at the right end
    float speed = 1.0f;                    // units per second
    bool moveIsLeft = false;
    // Found on this object when empty.
    engine::Handle<engine::MeshRenderer> meshRenderer;

    bool IsMove() const { return isMove; }
    // Restarts from the middle, heading left, when switched on.
    void SetIsMove(bool value);

    // Collider back to the middle (local x 0), mesh weight to its middle value 50.
    void SetStartPosition();
    // One frame's step of the collider towards `targetPosition`, the mesh following.
    void Move(float targetPosition);
    // Linear map of `mainValue` from [inValueMin, inValueMax] to [outValueMin, outValueMax], not clamped.
    static float MapValue(float mainValue, float inValueMin, float inValueMax, float outValueMin,
                          float outValueMax);

    void Update() override;

private:
    engine::MeshRenderer* Renderer();
};
