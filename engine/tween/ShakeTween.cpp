/*
 * Draws the whole shake path in the constructor as a list of offset points, then plays it back by
 * interpolating between them. The base class calls Startup once when the delay ends to capture the
 * pose, and Render afterwards adds OffsetAt's result to that pose. No random number is drawn after
 * construction, so loops and restarts repeat the same path. The points leave out the strength,
 * which OffsetAt multiplies in per axis.
 */
#include "engine/tween/ShakeTween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Euler.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Keeps only the axes that shake, so a flat strength (z = 0) still shakes at full size.
glm::vec3 Masked(const glm::vec3& v, const glm::vec3& mask) {
    return v * mask;
}

// Draws a random unit vector within the unmasked axes, retrying when a draw is too short to
// normalise. After eight misses it returns the x axis, or the mask's diagonal if x is masked out.
// The mask needs at least one non-zero axis.
glm::vec3 RandomDirection(Random& random, const glm::vec3& mask) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const glm::vec3 v = Masked(
            glm::vec3(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)), mask);
        const float length = glm::length(v);
        if (length > 1e-3f) {
            return v / length;
        }
    }
    const glm::vec3 fallback = Masked(glm::vec3(1.0f, 0.0f, 0.0f), mask);
    return glm::length(fallback) > 0.0f ? fallback : glm::normalize(mask);
}

}  // namespace

ShakeTween::ShakeTween(Transform& transformToShake, EnShakeMode shakeMode, float durationSeconds,
                       const glm::vec3& shakeStrength, float vibrato, float randomness, bool fadeOut,
                       Random& random)
    : Tween(durationSeconds),
      transform(&transformToShake),
      mode(shakeMode),
      strength(glm::abs(shakeStrength)) {
    SetTarget(transformToShake);
    const glm::vec3 mask(strength.x > 0.0f ? 1.0f : 0.0f, strength.y > 0.0f ? 1.0f : 0.0f,
                         strength.z > 0.0f ? 1.0f : 0.0f);
    if (mask == glm::vec3(0.0f)) {
        return;  // nothing to shake: the tween just holds the start pose for its duration
    }
    // A vibrato of 10 over 0.5 s gives 5 points.
    const int count = std::max(1, static_cast<int>(std::lround(std::max(0.0f, vibrato) * duration)));
    const float spread = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
    points.reserve(static_cast<size_t>(count));
    glm::vec3 direction = RandomDirection(random, mask);
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            // Swing back across the start, strayed by up to `randomness` about a random axis.
            const glm::vec3 back = -direction;
            const float angle = random.Range(-spread, spread);
            const glm::vec3 other = RandomDirection(random, mask);
            glm::vec3 axis = glm::cross(back, other);
            // In a one-axis shake `back` and `other` are parallel, so their cross product has no
            // direction. For back = (1, 0, 0) the substitute gives (0, -1.125, -0.25), which can
            // be normalised.
            if (glm::length(axis) < 1e-3f) {
                axis = glm::cross(back, glm::vec3(back.y, back.z, back.x) + glm::vec3(0.5f, -0.25f, 0.125f));
            }
            glm::vec3 turned = glm::angleAxis(angle, glm::normalize(axis)) * back;
            turned = Masked(turned, mask);
            const float length = glm::length(turned);
            direction = length > 1e-3f ? turned / length : back;
        }
        // With 4 points the fade runs 1, 0.75, 0.5, 0.25.
        const float amplitude = fadeOut ? static_cast<float>(count - k) / static_cast<float>(count) : 1.0f;
        points.push_back(direction * amplitude);
    }
}

void ShakeTween::Startup() {
    startPosition = transform->LocalPosition();
    startRotation = transform->LocalRotation();
}

glm::vec3 ShakeTween::OffsetAt(float progress) const {
    // The path runs start -> each point -> start over equal slices of the loop.
    const float t = std::clamp(progress, 0.0f, 1.0f);
    if (points.empty() || t <= 0.0f || t >= 1.0f) {
        return glm::vec3(0.0f);
    }
    // n points make n + 1 slices: with 4 points, t = 0.5 scales to 2.5, halfway from points[1] to
    // points[2].
    const float scaled = t * static_cast<float>(points.size() + 1);
    const size_t segment = std::min(static_cast<size_t>(scaled), points.size());
    const float f = scaled - static_cast<float>(segment);
    const glm::vec3 from = segment == 0 ? glm::vec3(0.0f) : points[segment - 1];
    const glm::vec3 to = segment == points.size() ? glm::vec3(0.0f) : points[segment];
    return glm::mix(from, to, f) * strength;
}

void ShakeTween::Render(int64_t loop, double loopTime, bool /*silent*/) {
    const glm::vec3 offset = OffsetAt(EasedProgress(loop, loopTime));
    const bool atRest = offset == glm::vec3(0.0f);
    if (mode == EnShakeMode::POSITION) {
        transform->SetLocalPosition(atRest ? startPosition : startPosition + offset);
    } else {
        // Multiplying on the right applies the turn in the start rotation's own frame.
        transform->SetLocalRotation(atRest ? startRotation : startRotation * QuatFromEuler(offset));
    }
}

}  // namespace engine
