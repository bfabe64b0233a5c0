/*
 * Turns a transform between two orientations, kept both as quaternions and as Euler degrees.
 * Startup or From records the ends once through Capture, and Render eases between them: by slerp,
 * or by the degrees themselves so that full turns are played out.
 */
#include "engine/tween/RotationTween.h"

#include "engine/core/Euler.h"
#include "engine/core/Transform.h"

namespace engine {

RotationTween::RotationTween(Transform& transformToTurn, const glm::vec3& targetDegrees,
                             float durationSeconds, EnRotateMode rotateMode, bool localSpace)
    : Tween(durationSeconds),
      transform(&transformToTurn),
      mode(rotateMode),
      local(localSpace),
      endDegrees(targetDegrees) {
    SetTarget(transformToTurn);
}

glm::quat RotationTween::Current() const {
    return local ? transform->LocalRotation() : transform->Rotation();
}

void RotationTween::Apply(const glm::quat& rotation) const {
    if (local) {
        transform->SetLocalRotation(rotation);
    } else {
        transform->SetRotation(rotation);
    }
}

void RotationTween::Capture(const glm::quat& from, const glm::vec3& fromDegrees, const glm::quat& to,
                            const glm::vec3& toDegrees) {
    startRotation = from;
    endRotation = to;
    startDegrees = fromDegrees;
    changeDegrees = toDegrees - fromDegrees;
    // The turn that takes from to to when multiplied on the left. A quaternion and its negation
    // are the same orientation, so a w of zero or more picks the turn of at most 180 degrees.
    glm::quat step = to * glm::inverse(from);
    if (step.w < 0.0f) {
        step = -step;
    }
    stepAngle = glm::angle(step);
    // A turn of almost nothing has no usable axis, so a fixed unit one stands in.
    stepAxis = stepAngle > 1e-6f ? glm::axis(step) : glm::vec3(0.0f, 1.0f, 0.0f);
    captured = true;
}

bool RotationTween::From() {
    if (captured || !TargetAlive()) {
        return false;
    }
    const glm::quat now = Current();
    // The given angles become the start and the present orientation the end. Setting captured here
    // also keeps Startup from replacing them.
    Capture(QuatFromEuler(endDegrees), endDegrees, now, EulerFromQuat(now));
    Apply(startRotation);
    return true;
}

void RotationTween::Startup() {
    if (captured) {
        return;
    }
    const glm::quat now = Current();
    Capture(now, EulerFromQuat(now), QuatFromEuler(endDegrees), endDegrees);
}

void RotationTween::Render(int64_t loop, double loopTime, bool /*silent*/) {
    const float e = EasedProgress(loop, loopTime);
    const int64_t steps = IncrementSteps(loop);
    if (mode == EnRotateMode::FAST_BEYOND_360) {
        // The ends of the first loop use the stored quaternions, without a trip through Euler
        // angles.
        if (steps == 0 && (e == 0.0f || e == 1.0f)) {
            Apply(e == 0.0f ? startRotation : endRotation);
            return;
        }
        // From 0 with a change of 360 on y, one step and e = 0.25 give 450 degrees.
        Apply(QuatFromEuler(startDegrees + changeDegrees * (static_cast<float>(steps) + e)));
        return;
    }
    glm::quat rotation = e == 1.0f   ? endRotation
                         : e == 0.0f ? startRotation
                                     : glm::slerp(startRotation, endRotation, e);
    if (steps != 0) {
        // The steps share one axis, so scaling the angle repeats the turn: two steps of 90 degrees
        // add 180.
        rotation = glm::angleAxis(stepAngle * static_cast<float>(steps), stepAxis) * rotation;
    }
    Apply(rotation);
}

}  // namespace engine
