#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "game/characters/ICheckNeedTakeBall.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The player's catch judge, on the player's pickup trigger: the player takes every ball, and
// each catch advances the ball's super-mode counter, shown as a fill bar lying on the floor
// under the character.
//
// The UI has no world-space canvas, so the bar is a 3D fill: `bar` is the pivot at the bar's
// left end (the fill mesh sits to its right) and its local x scale is the fill amount times its
// scale at start. `barParent`, the bar's parent, is kept on the floor under the trigger.
class PlayerBallController : public engine::Component, public ICheckNeedTakeBall {
public:
    static constexpr float kBarSeconds = 0.3f;
    static constexpr float kBarHeight = 0.01f;

    static void Describe(engine::Schema<PlayerBallController>& s);

    engine::Handle<engine::Transform> barParent;  // found at start
    engine::Handle<engine::Transform> bar;
    engine::Handle<engine::GameObject> fullMark;  // shown while the bar is full (a flame at its end)

    // Counts the catch on the ball and animates the bar to its progress: the player always takes it.
    bool CheckNeedTakeBall(Ball& ball) override;
    void BallExitTrigger() override {}
    // Animates the fill to `value` (0..1).
    void UpdateViewBar(float value);
    float FillAmount() const { return fillAmount; }

    void Start() override;
    void Update() override;

private:
    void SetFillAmount(float value);

    float fillAmount = 0.0f;
    glm::vec3 barScale{1.0f};  // the bar's local scale when full
    engine::TweenHandle fillTween;
};
