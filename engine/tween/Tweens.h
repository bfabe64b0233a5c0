#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <type_traits>

#include "engine/tween/RotationTween.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Object;
class Transform;

// Shortcuts for the usual tweens. Transform tweens run on the transform's world and have the
// transform as target, so destroying its object stops them silently and KillTarget(transform)
// kills them. Positions are world units, angles degrees, times seconds.
class Tweens {
public:
    static TweenHandle Move(Transform& transform, const glm::vec3& position, float seconds);
    static TweenHandle MoveX(Transform& transform, float x, float seconds);
    static TweenHandle MoveY(Transform& transform, float y, float seconds);
    static TweenHandle MoveZ(Transform& transform, float z, float seconds);
    static TweenHandle LocalMove(Transform& transform, const glm::vec3& position, float seconds);
    static TweenHandle LocalMoveX(Transform& transform, float x, float seconds);
    static TweenHandle LocalMoveY(Transform& transform, float y, float seconds);
    static TweenHandle LocalMoveZ(Transform& transform, float z, float seconds);
    // Local scale.
    static TweenHandle Scale(Transform& transform, const glm::vec3& scale, float seconds);
    static TweenHandle Scale(Transform& transform, float uniformScale, float seconds);
    // World rotation to Euler angles; see EnRotateMode.
    static TweenHandle Rotate(Transform& transform, const glm::vec3& degrees, float seconds,
                              EnRotateMode mode = EnRotateMode::FAST);
    static TweenHandle LocalRotate(Transform& transform, const glm::vec3& degrees, float seconds,
                                   EnRotateMode mode = EnRotateMode::FAST);
    // Shakes the local position by up to `strength` units per axis (see ShakeTween), drawing
    // from the world's generator.
    static TweenHandle ShakePosition(Transform& transform, float seconds, const glm::vec3& strength,
                                     float vibrato = 10.0f, float randomness = 90.0f, bool fadeOut = true);
    static TweenHandle ShakePosition(Transform& transform, float seconds, float strength = 1.0f,
                                     float vibrato = 10.0f, float randomness = 90.0f, bool fadeOut = true);
    // Shakes the local rotation by up to `strength` degrees per Euler axis.
    static TweenHandle ShakeRotation(Transform& transform, float seconds, const glm::vec3& strength,
                                     float vibrato = 10.0f, float randomness = 90.0f, bool fadeOut = true);
    static TweenHandle ShakeRotation(Transform& transform, float seconds, float strength = 90.0f,
                                     float vibrato = 10.0f, float randomness = 90.0f, bool fadeOut = true);

    // TweenManager::To on the current world (colours are glm::vec4).
    template <class T>
    static TweenHandle To(const Object& target, std::type_identity_t<std::function<T()>> getter,
                          std::type_identity_t<std::function<void(const T&)>> setter, const T& endValue,
                          float seconds);
    // An empty sequence on the current world.
    static SequenceHandle NewSequence();
    // TweenManager::KillTarget on the current world.
    static int Kill(const Object& target, bool complete = false);

private:
    static TweenHandle MoveAxis(Transform& transform, int axis, float value, float seconds, bool local);
};

}  // namespace engine
