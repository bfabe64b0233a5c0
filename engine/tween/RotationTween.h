#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Tween.h"

namespace engine {

class Transform;

enum class EnRotateMode {
    FAST,             // the shortest way to the target orientation
    FAST_BEYOND_360,  // the Euler target taken literally: 0 -> 360 on y is one full turn
};

// Turns a transform (world or local rotation) to Euler angles in degrees. The transform is the
// target.
class RotationTween final : public Tween {
public:
    RotationTween(Transform& transform, const glm::vec3& endDegrees, float durationSeconds, EnRotateMode mode,
                  bool local);

    bool From() override;

protected:
    void Startup() override;
    void Render(int64_t loop, double loopTime, bool silent) override;

private:
    glm::quat Current() const;
    void Apply(const glm::quat& rotation) const;
    void Capture(const glm::quat& from, const glm::vec3& fromDegrees, const glm::quat& to,
                 const glm::vec3& toDegrees);

    Transform* transform;
    EnRotateMode mode;
    bool local;
    glm::vec3 endDegrees;
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat endRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 startDegrees{0.0f};
    glm::vec3 changeDegrees{0.0f};
    glm::vec3 stepAxis{0.0f, 1.0f, 0.0f};  // one loop's turn, for incremental loops the short way
    float stepAngle = 0.0f;                // radians
    bool captured = false;
};

}  // namespace engine
