#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// One point where two colliders touch, in world space.
struct ContactPoint {
    glm::vec3 point{0.0f};
    // Unit normal pointing from the other collider towards the one receiving the event.
    glm::vec3 normal{0.0f};
    // Distance between the surfaces along the normal; negative while they overlap.
    float separation = 0.0f;
};

// What OnCollisionEnter receives. Everything in it describes the other side and is valid only
// during the call.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other collider's rigid body, null for a static collider
    GameObject* gameObject = nullptr;
    // Velocity of the other side minus that of the receiving side, just before the impact.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
