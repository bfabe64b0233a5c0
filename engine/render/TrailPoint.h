#pragma once

#include <glm/glm.hpp>

namespace engine {

// One recorded point of a trail: where (world space) and when (the world's game time, seconds).
struct TrailPoint {
    glm::vec3 position{0.0f};
    double time = 0.0;
};

}  // namespace engine
