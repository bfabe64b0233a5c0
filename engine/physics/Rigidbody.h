#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

template <class T>
class Schema;

enum class EnForceMode {
    FORCE,            // newtons, over the step
    IMPULSE,          // newton-seconds, at once
    VELOCITY_CHANGE,  // units per second, at once, whatever the mass
    ACCELERATION,     // units per second squared, over the step, whatever the mass
};

// Axis locks of a Rigidbody, combined with |. The values are those content files use.
enum EnRigidbodyConstraints : uint32_t {
    FREEZE_NONE = 0,
    FREEZE_POSITION_X = 1u << 1,
    FREEZE_POSITION_Y = 1u << 2,
    FREEZE_POSITION_Z = 1u << 3,
    FREEZE_ROTATION_X = 1u << 4,
    FREEZE_ROTATION_Y = 1u << 5,
    FREEZE_ROTATION_Z = 1u << 6,
    FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z,
    FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z,
    FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION,
};

// Makes its object (and the colliders on it and its children) a moving body. A dynamic body is
// moved by the simulation and writes its pose into the Transform after every step; setting the
// Transform from game code teleports it. A kinematic body follows its Transform and pushes dynamic
// bodies out of the way. Edits to the fields take effect at the next physics step. Velocities are
// world space; angular ones in radians per second. A dynamic body made of one convex collider is
// swept each step it moves far, so that a small fast body does not pass through thin walls.
class Rigidbody final : public Component {
public:
    float mass = 1.0f;          // kilograms
    float drag = 0.0f;          // share of the speed lost per second, roughly
    float angularDrag = 0.05f;  // the same for the spin
    bool useGravity = true;
    bool isKinematic = false;
    uint32_t constraints = FREEZE_NONE;  // EnRigidbodyConstraints bits, in world axes

    static void Describe(Schema<Rigidbody>& s);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& value);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& value);

    // Forces last until the end of the next step; impulses and velocity changes apply at once.
    // Locked axes and kinematic bodies ignore them.
    void AddForce(const glm::vec3& force, EnForceMode mode = EnForceMode::FORCE);

    // Moves the body to a world pose at the next step. A kinematic body gets there with the
    // velocity that takes, so it pushes what is in the way.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    // Changes the locks now; the locked coordinates keep their current values from here on.
    void SetConstraints(uint32_t value);

private:
    friend class PhysicsWorld;

    void OnEnable() override;
    void OnDisable() override;

    PhysicsWorld* physics = nullptr;          // the world it is registered with
    PhysicsWorld::BodyState* body = nullptr;  // its record there
    // Set while the body is in no physics world; handed over when it joins one.
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
};

}  // namespace engine
