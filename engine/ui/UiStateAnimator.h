#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

// One moment of a UI clip: the element's local scale, its offset from where it rests (canvas
// units) and its group opacity.
struct UiAnimationKey {
    static void Describe(Schema<UiAnimationKey>& s);

    float time = 0.0f;
    float scale = 1.0f;
    glm::vec2 offset{0.0f};
    float alpha = 1.0f;
};

// A state of a UI element's animation machine: entered when its trigger fires, it plays its keys
// once (linear between keys) and, at its end, hands `endEvent` to the AnimationEventListeners on
// the element's object.
struct UiAnimationState {
    static void Describe(Schema<UiAnimationState>& s);

    std::string name;
    std::string trigger;
    float length = 1.0f;
    std::vector<UiAnimationKey> keys;
    std::string endEvent;
};

// The show and hide animations of a UI element as a small state machine: float and trigger
// parameters, one state per trigger, played at `speedParameter`'s value in real time by default,
// so that elements keep animating while the game is paused. The clips drive the element's
// Transform scale, its RectTransform's anchored position (relative to where it stood when the
// animator woke) and its CanvasGroup alpha (a group is added when missing).
//
// Content: {"type": "UiStateAnimator", "speedParameter": "speed", "states": [
//   {"name": "Show", "trigger": "show", "length": 1, "endEvent": "AnimationComplete",
//    "keys": [{"time": 0, "scale": 0.8, "alpha": 0}, {"time": 1, "scale": 1, "alpha": 1}]}]}
class UiStateAnimator : public Component {
public:
    static void Describe(Schema<UiStateAnimator>& s);

    std::vector<UiAnimationState> states;
    std::string speedParameter = "speed";
    bool unscaledTime = true;

    void SetFloat(std::string_view name, float value);
    // 0 for a parameter never set; the speed parameter defaults to 1.
    float GetFloat(std::string_view name) const;
    // Taken by the next Update; a trigger no state answers is dropped there.
    void SetTrigger(std::string_view name);
    // The state playing or last played; empty before the first trigger.
    const std::string& CurrentStateName() const;
    bool IsPlaying() const { return playing; }

    void Awake() override;
    void Update() override;

private:
    void Apply(const UiAnimationState& state, float time);

    std::map<std::string, float, std::less<>> floats;
    std::vector<std::string> pendingTriggers;
    int current = -1;
    float time = 0.0f;
    bool playing = false;
    glm::vec2 restPosition{0.0f};
};

}  // namespace engine
