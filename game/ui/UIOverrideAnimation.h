#pragma once

#include <functional>
#include <string_view>

#include "engine/animation/AnimationEventListener.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class UiStateAnimator;
}

// An element that shows and hides itself with its own animation instead of the shared fade: it
// sets the animator's "speed" so that a one-second clip lasts the transition's time and fires
// "show" or "hide". The clips end with the event "AnimationComplete", which gives input back and
// (after a hide) deactivates the element. Input stays blocked until then.
class UIOverrideAnimation : public engine::Component, public engine::AnimationEventListener {
public:
    static constexpr std::string_view kCompleteEvent = "AnimationComplete";

    static void Describe(engine::Schema<UIOverrideAnimation>& s);

    engine::Handle<engine::UiStateAnimator> animator;  // found on the element at first use
    std::function<void()> func;
    bool IsShow = true;

    void PlayAnimationShow(float time, std::function<void()> func);
    void PlayAnimationHide(float time);
    void AnimationComplete();

    void OnAnimationEvent(std::string_view eventName) override;

private:
    engine::UiStateAnimator* Animator();
    void BlockInput() const;
};
