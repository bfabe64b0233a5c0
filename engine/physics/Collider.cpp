/*
 * Registers a collider with its world's physics while enabled, and finds the body it moves with by
 * climbing from its own object through the parents.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::AttachedRigidbody() const {
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            // A disabled body doesn't end the climb: an enabled one further up is taken instead.
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->IsEnabled()) {
                return body;
            }
        }
    }
    return nullptr;
}

void Collider::ShapeEdited() {
    // Null while unregistered, so setters may run before the collider is enabled.
    if (physics) {
        physics->ColliderEdited();
    }
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(GetWorld())) {
        world->AddCollider(*this);
    }
}

void Collider::OnDisable() {
    if (physics) {
        physics->RemoveCollider(*this);
    }
}

std::shared_ptr<btCollisionShape> Collider::SharedShape(HullShelf& /*hulls*/, const glm::vec3& scale,
                                                        bool convexOnly) const {
    // Builds a new shape on each call; a null result stays null when converted to shared
    // ownership.
    return CreateShape(scale, convexOnly);
}

}  // namespace engine
