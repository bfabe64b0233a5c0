/*
 * Turns a box's centre and size into a Bullet box at the object's scale, and reports those same
 * six numbers so that an edit between steps is noticed.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/content/Schema.h"

namespace engine {

namespace {
constexpr float kDefaultMargin = 0.04f;
}

void BoxCollider::Describe(Schema<BoxCollider>& s) {
    DescribeCollider(s);
    s.Field("center", &BoxCollider::center, FieldRange::Coordinate())
        .Field("size", &BoxCollider::size, FieldRange::Length());
}

Collider::ShapeSignature BoxCollider::Signature() const {
    return {{center.x, center.y, center.z, size.x, size.y, size.z}};
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale, bool) const {
    // Bullet takes half extents, and abs keeps them positive under a mirrored scale: size 2 at
    // scale -3 gives 3.
    const glm::vec3 half = glm::abs(size * scale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet's box keeps its margin inside; a thin box needs a thinner one.
    shape->setMargin(std::min(kDefaultMargin, 0.5f * std::min({half.x, half.y, half.z})));
    return shape;
}

}  // namespace engine
