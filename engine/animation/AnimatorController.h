#pragma once

#include <array>
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/content/EnumNames.h"
#include "engine/content/ResourceKind.h"

namespace engine {

class DecodeContext;

enum class EnParameterType { INT, FLOAT, TRIGGER };

template <>
struct EnumNames<EnParameterType> {
    static constexpr std::array<std::string_view, 3> names{"int", "float", "trigger"};
};

enum class EnConditionMode { TRIGGER, EQUALS, GREATER, LESS };

// A state machine an Animator plays: parameters, states (a clip, a 2D blend of clips, or
// nothing), transitions and the clips themselves. Content: resources/<path>.json holding
//   {"animatorController": {
//      "parameters": {"speed": {"type": "float", "default": 1}, "attack": {"type": "trigger"}},
//      "clips": {"Kick": {...AnimationClip...}},
//      "defaultState": "Locomotion",
//      "states": [{"name": "Kick", "clip": "Kick", "loop": false, "speed": 1,
//                  "speedParameter": "speed", "speedRange": [0.5, 2],
//                  "uninterruptibleUntil": 0.5},
//                 {"name": "Locomotion", "blend": {"x": "inputX", "y": "inputY", "motions":
//                     [{"clip": "Idle", "position": [0, 0]}, {"clip": "Run", "position": [0, 2]}]}}],
//      "transitions": [{"from": "*", "to": "Kick", "conditions": [{"trigger": "attack"}],
//                       "duration": 0.1},
//                      {"from": "Kick", "to": "Locomotion", "exitTime": 1, "duration": 0.2,
//                       "notBefore": 0, "conditions": [{"parameter": "n", "equals": 1}]}]}}
// Conditions: {"trigger": name}, {"parameter": int, "equals"|"greater"|"less": n},
// {"parameter": float, "greater"|"less": x}. Times on states are normalized (1 = one clip length).
class AnimatorController {
public:
    struct Parameter {
        std::string name;
        EnParameterType type = EnParameterType::FLOAT;
        float defaultValue = 0.0f;  // ints hold whole numbers, triggers 0 or 1
    };
    struct Motion {
        size_t clip = 0;
        glm::vec2 position{0.0f};
    };
    struct State {
        std::string name;
        std::vector<Motion> motions;  // none: holds the rest pose; several: a 2D blend
        int blendX = -1;              // parameter indices of a blend's position
        int blendY = -1;
        bool loop = true;
        float speed = 1.0f;
        int speedParameter = -1;              // playback rate multiplied by this float parameter...
        glm::vec2 speedRange{0.0f, 1000.0f};  // ...clamped to this range
        float uninterruptibleUntil = 0.0f;    // no transition leaves before this normalized time
    };
    struct Condition {
        size_t parameter = 0;
        EnConditionMode mode = EnConditionMode::TRIGGER;
        float threshold = 0.0f;
    };
    struct Transition {
        int from = -1;  // -1: from any state
        size_t to = 0;
        std::vector<Condition> conditions;
        std::optional<float> exitTime;  // normalized time of the source state
        float duration = 0.0f;          // crossfade, seconds
        float notBefore = 0.0f;         // normalized time of the source before which it waits
        bool canTransitionToSelf = false;
    };

    const std::vector<Parameter>& Parameters() const { return parameters; }
    const std::vector<AnimationClip>& Clips() const { return clips; }
    const std::vector<std::string>& ClipNames() const { return clipNames; }
    const std::vector<State>& States() const { return states; }
    const std::vector<Transition>& Transitions() const { return transitions; }
    // Indices of the transitions that may leave `state`, in the order they are tried: those from
    // any state first, then the state's own, each in file order.
    const std::vector<size_t>& TransitionsLeaving(size_t state) const { return leaving[state]; }
    const std::vector<std::string>& BonePaths() const { return bonePaths; }
    // Where each bone path was first written, for messages about missing bones.
    const std::vector<std::string>& BonePointers() const { return bonePointers; }
    size_t DefaultState() const { return defaultState; }
    // The file the controller came from, as messages show it.
    const std::string& SourceFile() const { return sourceFile; }

    std::optional<size_t> FindParameter(std::string_view name) const;
    std::optional<size_t> FindState(std::string_view name) const;
    const AnimationClip* FindClip(std::string_view name) const;

    // Decodes a whole controller document; nothing when it had errors (all reported).
    static std::optional<AnimatorController> Decode(const nlohmann::json& root, DecodeContext& ctx,
                                                    std::string sourceFile);

private:
    friend class AnimatorControllerReader;

    std::vector<Parameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<std::string> clipNames;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<std::vector<size_t>> leaving;  // by state
    std::vector<std::string> bonePaths;
    std::vector<std::string> bonePointers;
    size_t defaultState = 0;
    std::string sourceFile;
};

template <>
struct ResourceTraits<AnimatorController> {
    static const ResourceKind& Kind();
};

}  // namespace engine
