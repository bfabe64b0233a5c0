/*
 * Plays keyframed poses (scale, offset, alpha) on a UI element, one state at a time. SetTrigger
 * only queues a name; Update turns queued names into the current state, applies the pose for the
 * elapsed time and then advances that time by the speed parameter. When a state reaches its
 * length, playback stops on its last applied pose and listeners on the same object get its end
 * event.
 */
#include "engine/ui/UiStateAnimator.h"

#include <algorithm>

#include "engine/animation/AnimationEventListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiAnimationKey::Describe(Schema<UiAnimationKey>& s) {
    s.Field("time", &UiAnimationKey::time);
    s.Field("scale", &UiAnimationKey::scale);
    s.Field("offset", &UiAnimationKey::offset);
    s.Field("alpha", &UiAnimationKey::alpha);
}

void UiAnimationState::Describe(Schema<UiAnimationState>& s) {
    s.Field("name", &UiAnimationState::name);
    s.Field("trigger", &UiAnimationState::trigger);
    s.Field("length", &UiAnimationState::length);
    s.Field("keys", &UiAnimationState::keys);
    s.Field("endEvent", &UiAnimationState::endEvent);
}

void UiStateAnimator::Describe(Schema<UiStateAnimator>& s) {
    s.Field("states", &UiStateAnimator::states);
    s.Field("speedParameter", &UiStateAnimator::speedParameter);
    s.Field("unscaledTime", &UiStateAnimator::unscaledTime);
}

// Offsets are added to this stored position rather than to the current one, so applying a pose
// every frame does not accumulate.
void UiStateAnimator::Awake() {
    if (const RectTransform* rect = GetComponent<RectTransform>()) {
        restPosition = rect->anchoredPosition;
    }
}

void UiStateAnimator::SetFloat(std::string_view name, float value) {
    if (auto it = floats.find(name); it != floats.end()) {
        it->second = value;
    } else {
        floats.emplace(std::string(name), value);
    }
}

float UiStateAnimator::GetFloat(std::string_view name) const {
    if (auto it = floats.find(name); it != floats.end()) {
        return it->second;
    }
    // An unset speed parameter reads as 1, so states play at normal speed until someone sets it.
    return name == speedParameter ? 1.0f : 0.0f;
}

void UiStateAnimator::SetTrigger(std::string_view name) {
    pendingTriggers.emplace_back(name);
}

const std::string& UiStateAnimator::CurrentStateName() const {
    // Static because a reference is returned. A finished state keeps its index, so its name is
    // still reported.
    static const std::string none;
    return current >= 0 ? states[static_cast<size_t>(current)].name : none;
}

void UiStateAnimator::Apply(const UiAnimationState& state, float at) {
    if (state.keys.empty()) {
        return;
    }
    // The last key at or before `at`, blended linearly towards the next.
    UiAnimationKey pose = state.keys.front();
    if (at >= state.keys.back().time) {
        pose = state.keys.back();
    } else {
        for (size_t i = 1; i < state.keys.size(); ++i) {
            const UiAnimationKey& a = state.keys[i - 1];
            const UiAnimationKey& b = state.keys[i];
            if (at < b.time) {
                const float span = b.time - a.time;
                // A time before the first key gives w = 0, which holds that key's pose.
                const float w = at <= a.time || span <= 0.0f ? 0.0f : (at - a.time) / span;
                pose.scale = a.scale + (b.scale - a.scale) * w;
                pose.offset = a.offset + (b.offset - a.offset) * w;
                pose.alpha = a.alpha + (b.alpha - a.alpha) * w;
                break;
            }
        }
    }
    GetTransform().SetLocalScale(glm::vec3(pose.scale));
    if (RectTransform* rect = GetComponent<RectTransform>()) {
        rect->anchoredPosition = restPosition + pose.offset;
    }
    CanvasGroup* group = GetComponent<CanvasGroup>();
    // Added on the first pose applied to an object without one.
    if (!group) {
        group = GetGameObject().AddComponent<CanvasGroup>();
    }
    group->alpha = std::clamp(pose.alpha, 0.0f, 1.0f);
}

void UiStateAnimator::Update() {
    // The latest trigger that a state answers wins; the others are consumed with it.
    for (const std::string& trigger : pendingTriggers) {
        for (size_t i = 0; i < states.size(); ++i) {
            // The search does not stop at a match, so among states sharing a trigger the last in
            // the list wins. A name no state answers leaves playback as it is.
            if (states[i].trigger == trigger) {
                current = static_cast<int>(i);
                time = 0.0f;
                playing = true;
            }
        }
    }
    // Emptied before any listener runs, so a trigger fired from an end event waits for the next
    // Update.
    pendingTriggers.clear();
    if (!playing || current < 0) {
        return;
    }
    const UiAnimationState& state = states[static_cast<size_t>(current)];
    const Time& clock = GetWorld().time;
    const float dt = unscaledTime ? clock.unscaledDeltaTime : clock.deltaTime;
    // Applied before time advances, so a new state shows its pose at time 0 first. With length 0.3
    // and steps of 0.125, the poses are at 0, 0.125, 0.25 and 0.375, and the last of these ends
    // the state.
    Apply(state, time);
    if (time >= state.length) {
        playing = false;
        if (!state.endEvent.empty()) {
            // Copied: a listener may deactivate the object or fire the next trigger.
            const std::string event = state.endEvent;
            for (AnimationEventListener* listener : GetGameObject().GetComponents<AnimationEventListener>()) {
                listener->OnAnimationEvent(event);
            }
        }
        return;
    }
    // A negative speed counts as 0, which freezes the pose instead of running it backwards.
    time += dt * std::max(0.0f, GetFloat(speedParameter));
}

}  // namespace engine
