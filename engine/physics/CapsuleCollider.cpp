/*
 * Builds a Bullet capsule along the chosen local axis from the scaled radius and height, and lists
 * the fields whose edits call for a new shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/content/Schema.h"

namespace engine {

namespace {
constexpr float kMinRadius = 1e-4f;
}

void CapsuleCollider::Describe(Schema<CapsuleCollider>& s) {
    DescribeCollider(s);
    s.Field("center", &CapsuleCollider::center, FieldRange::Coordinate())
        .Field("radius", &CapsuleCollider::radius, FieldRange::Length())
        .Field("height", &CapsuleCollider::height, FieldRange::Length())
        .Field("direction", &CapsuleCollider::direction, FieldRange::Between(0.0, 2.0));
}

Collider::ShapeSignature CapsuleCollider::Signature() const {
    return {{center.x, center.y, center.z, radius, height, static_cast<float>(direction)}};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale, bool) const {
    const int axis = std::clamp(direction, 0, 2);
    const glm::vec3 s = glm::abs(scale);
    // The two axes beside the capsule's own, wrapping round: axis 2 gives 0 and 1. The larger
    // scale wins, as the cross-section must stay round.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(radius * across, kMinRadius);
    // Bullet's height leaves out the caps: height 2 and radius 0.5 at scale 1 give 1. At 0 the
    // capsule is a sphere.
    const float between = std::max(height * s[axis] - 2.0f * r, 0.0f);  // distance between the cap centres
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, between);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, between);
        default:
            return std::make_unique<btCapsuleShape>(r, between);
    }
}

}  // namespace engine
