#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Random;
class Transform;

enum class EnShakeMode {
    POSITION,  // offsets the local position (units)
    ROTATION,  // turns the local rotation by Euler offsets (degrees)
};

// Shakes a transform around the pose it has when the shake starts and puts it back exactly
// there at the end. Each axis stays within its strength. The path is drawn at creation from the
// given generator, so a seeded run shakes the same way every time. The transform is the target.
class ShakeTween final : public Tween {
public:
    // vibrato: shakes per second (at least one shake); randomness: degrees by which each shake's
    // direction may stray from straight back across the start (0: back and forth on one line,
    // 180: anywhere); fadeOut: the shakes shrink towards the end.
    ShakeTween(Transform& transform, EnShakeMode mode, float durationSeconds, const glm::vec3& strength,
               float vibrato, float randomness, bool fadeOut, Random& random);

protected:
    void Startup() override;
    void Render(int64_t loop, double loopTime, bool silent) override;

private:
    glm::vec3 OffsetAt(float progress) const;

    Transform* transform;
    EnShakeMode mode;
    glm::vec3 strength;
    std::vector<glm::vec3> points;  // unit-box offsets, scaled by strength when shown
    glm::vec3 startPosition{0.0f};
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
