#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Local pose of one animated transform; clips and blends work on lists of these, one per bone
// of the controller.
struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    // `weight` 0 gives a, 1 gives b; rotations take the short way.
    static BonePose Blend(const BonePose& a, const BonePose& b, float weight);
};

}  // namespace engine
