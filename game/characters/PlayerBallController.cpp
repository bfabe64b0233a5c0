/*
 * Turns each catch into progress on a floor bar: the ball's counter gives a value, a tween carries
 * fillAmount towards it, and SetFillAmount applies each step to the bar and the full mark. Update
 * only keeps the bar under the character.
 */
#include "game/characters/PlayerBallController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/characters/Ball.h"

void PlayerBallController::Describe(engine::Schema<PlayerBallController>& s) {
    s.Field("bar", &PlayerBallController::bar);
    s.Field("fullMark", &PlayerBallController::fullMark);
}

void PlayerBallController::Start() {
    if (bar) {
        barParent.Reset(bar->Parent());
        barScale = bar->LocalScale();
    }
    // Must follow the reading of barScale: the first fill of 0 squashes the bar's x scale to 0,
    // and the full width would be lost.
    SetFillAmount(fillAmount);
}

void PlayerBallController::Update() {
    if (barParent) {
        const glm::vec3 own = GetTransform().Position();
        barParent->SetPosition({own.x, kBarHeight, own.z});
    }
}

bool PlayerBallController::CheckNeedTakeBall(Ball& ball) {
    UpdateViewBar(ball.AddTouchPlayer());
    return true;
}

void PlayerBallController::UpdateViewBar(float value) {
    // A newer value replaces the running animation instead of fighting it.
    fillTween.Kill();
    // The getter starts the tween from the fill currently shown, so an interrupted animation
    // continues without a jump.
    fillTween = engine::Tweens::To<float>(
        *this, [this] { return fillAmount; }, [this](const float& v) { SetFillAmount(v); }, value,
        kBarSeconds);
}

void PlayerBallController::SetFillAmount(float value) {
    fillAmount = std::clamp(value, 0.0f, 1.0f);
    if (bar) {
        bar->SetLocalScale({barScale.x * fillAmount, barScale.y, barScale.z});
    }
    if (engine::GameObject* mark = fullMark.Get()) {
        mark->SetActive(fillAmount >= 1.0f);
    }
}
