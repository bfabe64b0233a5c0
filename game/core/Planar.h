#pragma once

#include <cmath>
#include <glm/glm.hpp>

// The arena floor is the world's x-z plane; the game's planar vectors (a, b) stand for (x, z).

inline glm::vec2 Planar(const glm::vec3& v) {
    return {v.x, v.z};
}

// World yaw in degrees that turns +z towards the planar `direction` (towards +x is positive).
inline float YawOf(glm::vec2 direction) {
    constexpr float kRadiansToDegrees = 57.29578f;
    return std::atan2(direction.x, direction.y) * kRadiansToDegrees;
}
