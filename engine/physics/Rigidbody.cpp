/*
 * Sends each call to the physics world while the body is registered there, and otherwise works on
 * the component's own velocities or its Transform. OnEnable and OnDisable begin and end the
 * registration. The methods test `physics` alone before they dereference `body`, so the two must
 * be set and cleared together.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/content/Schema.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

void Rigidbody::Describe(Schema<Rigidbody>& s) {
    s.Field("mass", &Rigidbody::mass, FieldRange::AboveUpTo(0.0, 1e6))
        .Field("drag", &Rigidbody::drag, FieldRange::Between(0.0, 1e4))
        .Field("angularDrag", &Rigidbody::angularDrag, FieldRange::Between(0.0, 1e4))
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(GetWorld())) {
        world->AddRigidbody(*this);
    }
}

void Rigidbody::OnDisable() {
    // Null if OnEnable found no physics world to join.
    if (physics) {
        physics->RemoveRigidbody(*this);
    }
}

glm::vec3 Rigidbody::Velocity() const {
    return physics ? physics->BodyVelocity(*body) : velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& value) {
    if (physics) {
        physics->SetBodyVelocity(*body, value);
    } else {
        velocity = value;
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return physics ? physics->BodyAngularVelocity(*body) : angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& value) {
    if (physics) {
        physics->SetBodyAngularVelocity(*body, value);
    } else {
        angularVelocity = value;
    }
}

void Rigidbody::AddForce(const glm::vec3& force, EnForceMode mode) {
    if (physics) {
        // Outside a world there is no step for a force or acceleration to act over, so only the
        // instant modes count. An impulse of 6 on a mass of 2 adds 3 to the velocity; the floor on
        // the mass keeps the division finite.
        physics->AddBodyForce(*body, force, mode);
    } else if (!isKinematic && (mode == EnForceMode::IMPULSE || mode == EnForceMode::VELOCITY_CHANGE)) {
        velocity += mode == EnForceMode::IMPULSE ? force / std::max(mass, 1e-4f) : force;
    }
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (physics) {
        physics->MoveBody(*body, &position, nullptr);
    } else {
        GetTransform().SetPosition(position);
    }
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (physics) {
        physics->MoveBody(*body, nullptr, &rotation);
    } else {
        GetTransform().SetRotation(rotation);
    }
}

void Rigidbody::SetConstraints(uint32_t value) {
    constraints = value;
    // The field is stored first because this call passes the body without the new value.
    if (physics) {
        physics->SetBodyConstraints(*body);
    }
}

}  // namespace engine
