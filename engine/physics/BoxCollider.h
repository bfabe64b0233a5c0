#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, both in the object's local space.
class BoxCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    glm::vec3 ShapeCenter() const override { return center; }

    static void Describe(Schema<BoxCollider>& s);

protected:
    ShapeSignature Signature() const override;
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const override;
};

}  // namespace engine
