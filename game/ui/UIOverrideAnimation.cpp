/*
 * Plays an element's own show and hide clips through its state animator. Each Play call blocks
 * input on the UI root, sets the clip speed, fires a trigger and records the direction in IsShow;
 * the clip's closing event then leads to AnimationComplete, which reads IsShow to decide how to
 * finish.
 */
#include "game/ui/UIOverrideAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiStateAnimator.h"
#include "game/ui/UIManager.h"

namespace {

// 1 / time for a clip that lasts one second; a zero time ends at the next frame.
float SpeedFor(float time) {
    // A time of 0.2 gives speed 5, so a one-second clip lasts 0.2 seconds.
    return time > 0.0f ? 1.0f / time : 1.0e6f;
}

void SetRootInteractable(bool value) {
    if (const UIManager* manager = UIManager::Find()) {
        if (engine::CanvasGroup* root = manager->MainCanvasGroup()) {
            root->interactable = value;
        }
    }
}

}  // namespace

void UIOverrideAnimation::Describe(engine::Schema<UIOverrideAnimation>& /*s*/) {}

engine::UiStateAnimator* UIOverrideAnimation::Animator() {
    if (!animator) {
        animator.Reset(GetComponent<engine::UiStateAnimator>());
    }
    return animator.Get();
}

void UIOverrideAnimation::PlayAnimationShow(float time, std::function<void()> callback) {
    func = std::move(callback);
    SetRootInteractable(false);
    // The object is activated before its animator is given the trigger.
    GetGameObject().SetActive(true);
    if (engine::UiStateAnimator* a = Animator()) {
        a->SetFloat("speed", SpeedFor(time));
        a->SetTrigger("show");
    }
    IsShow = true;
}

void UIOverrideAnimation::PlayAnimationHide(float time) {
    SetRootInteractable(false);
    if (engine::UiStateAnimator* a = Animator()) {
        a->SetFloat("speed", SpeedFor(time));
        a->SetTrigger("hide");
    }
    IsShow = false;
}

void UIOverrideAnimation::AnimationComplete() {
    if (!IsShow) {
        GetGameObject().SetActive(false);
    }
    // Input returns before the callback runs, so a transition started by the callback can block it
    // again. If a hide has replaced the show, IsShow is false and the callback is not run.
    SetRootInteractable(true);
    if (IsShow && func) {
        std::function<void()> callback = std::move(func);
        func = nullptr;
        callback();
    }
}

void UIOverrideAnimation::OnAnimationEvent(std::string_view eventName) {
    if (eventName == kCompleteEvent) {
        AnimationComplete();
    }
}
