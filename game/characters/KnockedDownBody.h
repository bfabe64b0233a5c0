#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/tween/TweenHandle.h"

namespace engine {
class CapsuleCollider;
class GameObject;
}  // namespace engine

// The body of a knocked-out character as physics sees it. It lies on the floor behind the
// character's feet (the fall is backwards), on a layer the ball passes through, and stays solid to
// walls, towers and obstacles, which push it over the floor. Where a wall stands closer behind
// the character than the body is long, or a moving obstacle sweeps the floor there, the fall
// turns the least that lays the body clear (or, if none does, slides it forwards off the wall),
// so it never lies through a wall. Getting up gives the standing capsule and layer back.
class KnockedDownBody {
public:
    struct Shape {
        int layer = -1;          // the body's layer while down; below 0 the capsule is switched off
        glm::vec3 center{0.0f};  // of the lying capsule, in the character's space (-z is behind)
        float height = 0.0f;     // of the lying capsule, along the character's z axis
        uint32_t clearMask = 0;  // what the fallen body must not lie through
    };

    // Lays the body of `character` (the root carrying the capsule) down. Does nothing if it is down.
    void KnockDown(engine::GameObject& character, const Shape& shape);
    // The ball no longer passes through, though the body still lies.
    void BlockBall(engine::GameObject& character);
    // Standing capsule and layer again.
    void GetUp(engine::GameObject& character);
    bool IsDown() const { return down; }

private:
    // The yaw to fall at: the facing, or the least turn of it that lays the body clear of what is in
    // `mask` and of the floor moving obstacles sweep; the facing if none is clear.
    static float ClearFall(const engine::GameObject& character, float facing, float behind, float radius,
                           uint32_t mask);
    // How far the body, falling at `yaw`, must slide forwards so that nothing in `mask` lies
    // behind it within its length.
    static float ForwardRoomNeeded(const engine::GameObject& character, float yaw, float behind, float ahead,
                                   uint32_t mask);

    bool down = false;
    bool capsuleSwitchedOff = false;
    int standingLayer = 0;
    glm::vec3 standingCenter{0.0f};
    float standingHeight = 0.0f;
    int standingDirection = 1;
    engine::TweenHandle slide;
    engine::TweenHandle turn;
};
