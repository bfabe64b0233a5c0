/*
 * Interpolates two bone poses: position and scale linearly, rotation along the arc between them.
 */
#include "engine/animation/BonePose.h"

namespace engine {

BonePose BonePose::Blend(const BonePose& a, const BonePose& b, float weight) {
    return {glm::mix(a.position, b.position, weight), glm::slerp(a.rotation, b.rotation, weight),
            glm::mix(a.scale, b.scale, weight)};
}

}  // namespace engine
