#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/BonePose.h"
#include "engine/content/Asset.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class AnimationEventListener;
class AnimatorController;
enum class EnParameterType;

// Plays an AnimatorController on the object's child transforms: holds the controller's integer,
// float and trigger parameters, runs its states and transitions every frame (game time scaled by
// `speed`), samples the clips onto the bones (child objects found by path from this object), and
// passes the clip events it crosses to the AnimationEventListeners on this object.
class Animator : public Component {
public:
    // A parameter name for a caller that sets it every frame: its index is looked up again only
    // when the controller changes. Holds the controller it was looked up in, so a controller loaded
    // later at the same address is never taken for it.
    class ParameterId {
    public:
        explicit ParameterId(std::string_view parameterName) : name(parameterName) {}

    private:
        friend class Animator;
        std::string name;
        std::shared_ptr<const AnimatorController> controller;
        std::optional<size_t> index;
    };

    static void Describe(Schema<Animator>& s);

    Asset<AnimatorController> controller;
    float speed = 1.0f;

    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(ParameterId& parameter, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Name of the state playing now (the destination once a transition has begun).
    const std::string& CurrentStateName() const;

    void Update() override;

private:
    struct Bone {
        Handle<Transform> transform;
        BonePose rest;
        bool resolved = false;
    };

    // Parameter values and bone slots follow the controller; rebuilt when it changes.
    bool Bind() const;
    void Enter(size_t state);
    void ResolveBones();
    void SampleState(std::vector<BonePose>& pose) const;
    float PlaybackRate() const;
    double StateLength() const;
    size_t DominantMotion() const;
    bool ConditionsHold(size_t transition) const;
    int PickTransition();
    void Take(size_t transition);
    void Dispatch(const std::vector<std::string>& events);
    void WarnUnknown(std::string_view name, const char* use) const;
    // The value of parameter `name` if the controller has it with this type; warns once if not.
    float* ParameterSlot(std::string_view name, EnParameterType type, const char* use) const;
    float* ParameterSlot(ParameterId& parameter, EnParameterType type, const char* use);
    // Every parameter write goes through here, so that a change a condition reads is noticed.
    void Store(float* slot, float value);

    void Compose(std::vector<BonePose>& pose) const;
    // Blend weights of the current state's motions at its blend parameters.
    const std::vector<float>& MotionWeights() const;

    // What the last PickTransition that found nothing saw. It finds nothing again, so need not
    // look, while the same entry of the state plays, no parameter a condition reads has changed
    // and the clock (which only runs forward within an entry) is short of the earliest time gate
    // that held a transition back.
    struct NoTransition {
        const AnimatorController* controller = nullptr;
        uint64_t entry = 0;
        uint64_t inputs = 0;
        double until = 0.0;
    };

    mutable const AnimatorController* bound = nullptr;
    const AnimatorController* playing = nullptr;
    mutable std::vector<float> values;
    mutable std::vector<uint8_t> readByConditions;  // per parameter of `bound`: 1 if read
    mutable uint64_t conditionInputs = 0;           // grows when a value some condition reads changes
    uint64_t entries = 0;                           // grows on every entry into a state
    std::optional<NoTransition> noTransition;
    mutable std::set<std::string, std::less<>> warned;
    std::vector<Bone> bones;
    // The event listeners on this object as of a hierarchy version: its components change only
    // with it.
    std::vector<std::pair<Handle<Component>, AnimationEventListener*>> listeners;
    std::optional<uint64_t> listenersAt;
    bool entered = false;
    size_t state = 0;
    double normalizedTime = 0.0;
    bool freshState = true;  // events on the state's very first moment still fire
    std::vector<BonePose> fadeFrom;
    float fadeTime = 0.0f;
    float fadeDuration = 0.0f;
    std::vector<BonePose> output;
    // Scratch reused from frame to frame so that blending allocates nothing.
    mutable std::vector<BonePose> sample;
    mutable std::vector<float> weights;
    mutable double weightsLength = 1.0;  // the state's length at these weights
    mutable size_t weightsDominant = 0;  // the motion with the largest weight
    // What `weights` were worked out for.
    mutable const AnimatorController* weightsController = nullptr;
    mutable size_t weightsState = 0;
    mutable glm::vec2 weightsAt{0.0f};
};

}  // namespace engine
