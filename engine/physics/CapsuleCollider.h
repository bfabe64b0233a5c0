#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` (local space) along the local axis `direction` (0 x, 1 y, 2 z);
// `height` spans both caps.
class CapsuleCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    glm::vec3 ShapeCenter() const override { return center; }

    static void Describe(Schema<CapsuleCollider>& s);

protected:
    ShapeSignature Signature() const override;
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const override;
};

}  // namespace engine
