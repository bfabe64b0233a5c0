#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;

// Where a ray met a collider. Valid until the collider is removed from the physics world.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit surface normal at the point, facing the ray's origin
    float distance = 0.0f;   // from the ray's origin, in world units
    Collider* collider = nullptr;
};

}  // namespace engine
