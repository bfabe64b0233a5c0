/*
 * Supplies Collider with a Bullet sphere, and with a signature made of the centre and radius that
 * define it.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/content/Schema.h"

namespace engine {

namespace {
constexpr float kMinRadius = 1e-4f;
}

void SphereCollider::Describe(Schema<SphereCollider>& s) {
    DescribeCollider(s);
    s.Field("center", &SphereCollider::center, FieldRange::Coordinate())
        .Field("radius", &SphereCollider::radius, FieldRange::Length());
}

Collider::ShapeSignature SphereCollider::Signature() const {
    return {{center.x, center.y, center.z, radius}};
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale, bool) const {
    const glm::vec3 s = glm::abs(scale);
    // Mirrored axes count by size: radius 0.5 under scale (1, -3, 2) becomes 1.5. The minimum
    // keeps a zero scale from giving a zero radius.
    return std::make_unique<btSphereShape>(std::max(radius * std::max({s.x, s.y, s.z}), kMinRadius));
}

}  // namespace engine
