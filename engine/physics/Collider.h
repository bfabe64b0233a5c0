#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"

class btCollisionShape;

namespace engine {
class HullShelf;
}

namespace engine {

class Rigidbody;

// A shape that takes part in the physics world while it is enabled on an active object. Without a
// Rigidbody on its object or a parent it is static; with one it moves with that body (a compound
// body when there are several). A trigger reports overlaps instead of colliding. The object's
// scale applies to the shape. Edits to the fields take effect at the next physics step; moves and
// changes made through setters are seen by rays at once.
class Collider : public Component {
public:
    bool isTrigger = false;
    PhysicMaterial material;

    // The Rigidbody this collider moves with (on its object or the nearest parent), or null.
    Rigidbody* AttachedRigidbody() const;

    // Centre of the shape in the object's local space (before scale).
    virtual glm::vec3 ShapeCenter() const { return glm::vec3(0.0f); }

protected:
    Collider() = default;

    // The settings that decide the shape, compared between steps to notice edits.
    struct ShapeSignature {
        std::array<float, 8> values{};
        uint64_t revision = 0;
        bool operator==(const ShapeSignature&) const = default;
    };

    template <class T>
    static void DescribeCollider(Schema<T>& s);

    virtual ShapeSignature Signature() const = 0;
    // Tells the physics that the shape was changed through a setter, so that a ray sees it at once.
    void ShapeEdited();
    // The shape at world scale `scale`, around the collider's centre; null for none. A shape for a
    // moving body must be convex.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool convexOnly) const = 0;
    // The same shape, or one already built from the same values and kept in `hulls`.
    virtual std::shared_ptr<btCollisionShape> SharedShape(HullShelf& hulls, const glm::vec3& scale,
                                                          bool convexOnly) const;

private:
    friend class PhysicsWorld;

    void OnEnable() final;
    void OnDisable() final;

    PhysicsWorld* physics = nullptr;               // the world it is registered with
    PhysicsWorld::ColliderState* state = nullptr;  // its record there
};

template <class T>
void Collider::DescribeCollider(Schema<T>& s) {
    s.Field("isTrigger", &Collider::isTrigger).Field("material", &Collider::material);
}

}  // namespace engine
