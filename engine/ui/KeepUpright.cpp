#include "engine/ui/KeepUpright.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {

void KeepUpright::Describe(Schema<KeepUpright>& /*s*/) {}

void KeepUpright::LateUpdate() {
    Transform& t = GetTransform();
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    // Compared loosely: quaternion rounding would otherwise move the transform every frame.
    if (glm::abs(glm::dot(t.Rotation(), upright)) < 1.0f - 1e-6f) {
        t.SetRotation(upright);
    }
}

}  // namespace engine
