/*
 * Builds tweens that drive a transform's position, scale or rotation and hands them to a
 * TweenManager, which runs them. The transform shortcuts find the manager through the transform's
 * own world, whereas To, NewSequence and Kill go through World::Current() and return an empty
 * result when there is none. Position and scale need only a getter and a setter, so they use the
 * manager's To; rotations and shakes build a tween object of their own class and pass it to Add.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/ShakeTween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// Goes through Of rather than Find, so the first transform tween in a world also installs that
// world's manager.
TweenManager& ManagerOf(const Transform& transform) {
    return TweenManager::Of(transform.GetWorld());
}

// Common path of the four shake overloads, which differ only in mode and in how they give the
// strength.
TweenHandle Shake(Transform& transform, EnShakeMode mode, float seconds, const glm::vec3& strength,
                  float vibrato, float randomness, bool fadeOut) {
    World& world = transform.GetWorld();
    // The manager is needed before the generator, because the shake number comes from its
    // per-world counter. The first shake gets 0 and the next 1, so two shakes with equal settings
    // still ask for different streams, while the same seed and the same order of shakes ask for
    // the same ones again.
    TweenManager& manager = TweenManager::Of(world);
    // Each shake draws from a generator of its own, seeded from the looks' seed and the shake's
    // number: it takes nothing from the game's draws, and no particle shifts where a camera
    // shake (which finger rays look through) goes.
    Random jitter(Random::StreamSeed(world.effectsRandom.Seed(), manager.CountShake()));
    return manager.Add(std::make_unique<ShakeTween>(transform, mode, seconds, strength, vibrato, randomness,
                                                    fadeOut, jitter));
}

}  // namespace

// The lambdas outlive this call, so they keep a copy of the pointer. That pointer stays valid
// whenever they run, because the transform is also the tween's target and they are called only
// while the target lives.
TweenHandle Tweens::Move(Transform& transform, const glm::vec3& position, float seconds) {
    Transform* t = &transform;
    return ManagerOf(transform).To<glm::vec3>(
        transform, [t] { return t->Position(); }, [t](const glm::vec3& v) { t->SetPosition(v); }, position,
        seconds);
}

// Works like Move but reads and writes the position relative to the parent, so a parent that moves
// meanwhile carries the object along instead of having its motion cancelled by each write.
TweenHandle Tweens::LocalMove(Transform& transform, const glm::vec3& position, float seconds) {
    Transform* t = &transform;
    return ManagerOf(transform).To<glm::vec3>(
        transform, [t] { return t->LocalPosition(); }, [t](const glm::vec3& v) { t->SetLocalPosition(v); },
        position, seconds);
}

// Tweens one component and leaves the other two to whoever else writes them. `axis` indexes a
// glm::vec3 unchecked, so it must be 0, 1 or 2. From (1, 2, 3) with axis 1 and value 10, the last
// write is (1, 10, 3) if nothing else moved the transform.
TweenHandle Tweens::MoveAxis(Transform& transform, int axis, float value, float seconds, bool local) {
    Transform* t = &transform;
    if (local) {
        return ManagerOf(transform).To<float>(
            transform, [t, axis] { return t->LocalPosition()[axis]; },
            [t, axis](const float& v) {
                // Read again at each write, not once at the start: a vector kept from the start
                // would undo what a tween on another axis has written since, and LocalMoveX and
                // LocalMoveY could not run together.
                glm::vec3 p = t->LocalPosition();
                p[axis] = v;
                t->SetLocalPosition(p);
            },
            value, seconds);
    }
    // The world branch needs its own pair of lambdas: under a rotated parent, one world axis can
    // map to several local components, so the change has to go through the world position.
    return ManagerOf(transform).To<float>(
        transform, [t, axis] { return t->Position()[axis]; },
        [t, axis](const float& v) {
            glm::vec3 p = t->Position();
            p[axis] = v;
            t->SetPosition(p);
        },
        value, seconds);
}

TweenHandle Tweens::MoveX(Transform& transform, float x, float seconds) {
    return MoveAxis(transform, 0, x, seconds, false);
}
TweenHandle Tweens::MoveY(Transform& transform, float y, float seconds) {
    return MoveAxis(transform, 1, y, seconds, false);
}
TweenHandle Tweens::MoveZ(Transform& transform, float z, float seconds) {
    return MoveAxis(transform, 2, z, seconds, false);
}
TweenHandle Tweens::LocalMoveX(Transform& transform, float x, float seconds) {
    return MoveAxis(transform, 0, x, seconds, true);
}
TweenHandle Tweens::LocalMoveY(Transform& transform, float y, float seconds) {
    return MoveAxis(transform, 1, y, seconds, true);
}
TweenHandle Tweens::LocalMoveZ(Transform& transform, float z, float seconds) {
    return MoveAxis(transform, 2, z, seconds, true);
}

// The tween starts from the local scale as it is when the manager's tween reads it, not from the
// scale at the time of this call.
TweenHandle Tweens::Scale(Transform& transform, const glm::vec3& scale, float seconds) {
    Transform* t = &transform;
    return ManagerOf(transform).To<glm::vec3>(
        transform, [t] { return t->LocalScale(); }, [t](const glm::vec3& v) { t->SetLocalScale(v); }, scale,
        seconds);
}

// Fills all three components, so a stretched object ends up even: from (1, 3, 1), a uniform scale
// of 2 ends at (2, 2, 2).
TweenHandle Tweens::Scale(Transform& transform, float uniformScale, float seconds) {
    return Scale(transform, glm::vec3(uniformScale), seconds);
}

// Rotate and LocalRotate build the same tween and differ only in the last constructor argument,
// false here and true there.
TweenHandle Tweens::Rotate(Transform& transform, const glm::vec3& degrees, float seconds, EnRotateMode mode) {
    return ManagerOf(transform).Add(
        std::make_unique<RotationTween>(transform, degrees, seconds, mode, false));
}

TweenHandle Tweens::LocalRotate(Transform& transform, const glm::vec3& degrees, float seconds,
                                EnRotateMode mode) {
    return ManagerOf(transform).Add(std::make_unique<RotationTween>(transform, degrees, seconds, mode, true));
}

TweenHandle Tweens::ShakePosition(Transform& transform, float seconds, const glm::vec3& strength,
                                  float vibrato, float randomness, bool fadeOut) {
    return Shake(transform, EnShakeMode::POSITION, seconds, strength, vibrato, randomness, fadeOut);
}

// One number stands for all three axes: a strength of 0.5 becomes (0.5, 0.5, 0.5).
TweenHandle Tweens::ShakePosition(Transform& transform, float seconds, float strength, float vibrato,
                                  float randomness, bool fadeOut) {
    return Shake(transform, EnShakeMode::POSITION, seconds, glm::vec3(strength), vibrato, randomness,
                 fadeOut);
}

TweenHandle Tweens::ShakeRotation(Transform& transform, float seconds, const glm::vec3& strength,
                                  float vibrato, float randomness, bool fadeOut) {
    return Shake(transform, EnShakeMode::ROTATION, seconds, strength, vibrato, randomness, fadeOut);
}

TweenHandle Tweens::ShakeRotation(Transform& transform, float seconds, float strength, float vibrato,
                                  float randomness, bool fadeOut) {
    return Shake(transform, EnShakeMode::ROTATION, seconds, glm::vec3(strength), vibrato, randomness,
                 fadeOut);
}

// std::type_identity_t keeps the two functions out of template deduction, so T comes from endValue
// alone and plain lambdas can be passed. The target's own world is not consulted: the tween runs
// on the current one.
template <class T>
TweenHandle Tweens::To(const Object& target, std::type_identity_t<std::function<T()>> getter,
                       std::type_identity_t<std::function<void(const T&)>> setter, const T& endValue,
                       float seconds) {
    World* world = World::Current();
    // Without a current world no tween is made, so neither function is ever called and the caller
    // gets a default handle.
    if (!world) {
        return {};
    }
    return TweenManager::Of(*world).To<T>(target, std::move(getter), std::move(setter), endValue, seconds);
}

// The template body is visible only in this source file, so a value type links elsewhere only if
// it is instantiated here. A new type needs a line of its own.
template TweenHandle Tweens::To<float>(const Object&, std::function<float()>,
                                       std::function<void(const float&)>, const float&, float);
template TweenHandle Tweens::To<glm::vec2>(const Object&, std::function<glm::vec2()>,
                                           std::function<void(const glm::vec2&)>, const glm::vec2&, float);
template TweenHandle Tweens::To<glm::vec3>(const Object&, std::function<glm::vec3()>,
                                           std::function<void(const glm::vec3&)>, const glm::vec3&, float);
template TweenHandle Tweens::To<glm::vec4>(const Object&, std::function<glm::vec4()>,
                                           std::function<void(const glm::vec4&)>, const glm::vec4&, float);

SequenceHandle Tweens::NewSequence() {
    World* world = World::Current();
    return world ? TweenManager::Of(*world).NewSequence() : SequenceHandle();
}

// Looks the manager up with Find, so a kill never installs one; with no world or no manager it
// returns 0. Tweens of the same target that run in another world are not reached.
int Tweens::Kill(const Object& target, bool complete) {
    World* world = World::Current();
    TweenManager* tweens = world ? TweenManager::Find(*world) : nullptr;
    return tweens ? tweens->KillTarget(target, complete) : 0;
}

}  // namespace engine
