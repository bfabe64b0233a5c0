#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center` (local space). The largest axis of the object's scale scales the radius.
class SphereCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    glm::vec3 ShapeCenter() const override { return center; }

    static void Describe(Schema<SphereCollider>& s);

protected:
    ShapeSignature Signature() const override;
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const override;
};

}  // namespace engine
