/*
 * Advances a state machine over animation clips and writes the resulting pose to child transforms.
 * Setters bind the parameter values to the controller on demand, so they work before the first
 * Update. Each Update then moves the state's normalized clock, gathers the clip events crossed,
 * composes a pose, picks at most one transition, writes the bones and finally dispatches the
 * events. The order matters: a transition freezes the pose just composed as the start of its
 * crossfade. Blend weights and failed transition searches are cached, and counters for state
 * entries and condition inputs tell when a failed search must be repeated.
 */
#include "engine/animation/Animator.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/AnimationEventListener.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Motions closer than this to the blend position take it over entirely.
constexpr float kExactBlend = 1e-4f;
// Normalized times authored as decimals meet frame sums that land a hair short of them.
constexpr double kTimeTolerance = 1e-6;

// Inverse-distance weights of the motions around `at`, summing to 1.
void BlendWeights(const std::vector<AnimatorController::Motion>& motions, glm::vec2 at,
                  std::vector<float>& weights) {
    // Each weight is one over the squared distance, divided by the total. Motions at distances 1
    // and 2 get 1 and 0.25, which become 0.8 and 0.2.
    weights.assign(motions.size(), 0.0f);
    float total = 0.0f;
    for (size_t i = 0; i < motions.size(); ++i) {
        const glm::vec2 d = motions[i].position - at;
        const float distanceSquared = glm::dot(d, d);
        // Besides snapping to the motion, this keeps the division below away from zero distances;
        // weights already written for earlier motions are wiped first.
        if (distanceSquared < kExactBlend * kExactBlend) {
            std::fill(weights.begin(), weights.end(), 0.0f);
            weights[i] = 1.0f;
            return;
        }
        weights[i] = 1.0f / distanceSquared;
        total += weights[i];
    }
    for (float& w : weights) {
        w /= total;
    }
}

// Turns state time, counted in passes, into clip seconds. At 2.25 passes of a 0.8 second clip, a
// looping state reads 0.2 seconds, while one that does not loop holds the end at 0.8.
double ClipTime(double normalized, bool loop, float length) {
    const double cycle = loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0);
    return cycle * static_cast<double>(length);
}

}  // namespace

void Animator::Describe(Schema<Animator>& s) {
    s.Field("controller", &Animator::controller);
    s.Field("speed", &Animator::speed, FieldRange::Between(0.0, 100.0));
}

bool Animator::Bind() const {
    if (!controller) {
        return false;
    }
    // A new controller starts from its own defaults, so values set for the previous one are
    // dropped. Slots handed out earlier point into the old contents and must not be kept across
    // this.
    if (controller.Get() != bound) {
        bound = controller.Get();
        values.clear();
        for (const auto& p : bound->Parameters()) {
            values.push_back(p.defaultValue);
        }
        readByConditions.assign(values.size(), 0);
        for (const auto& t : bound->Transitions()) {
            for (const auto& c : t.conditions) {
                readByConditions[c.parameter] = 1;
            }
        }
        // Makes a remembered failed transition search stale, since the values it judged are gone.
        ++conditionInputs;
        warned.clear();
    }
    return true;
}

// Keyed by name alone and emptied when another controller is bound, so a setter called every frame
// logs one line per name and controller.
void Animator::WarnUnknown(std::string_view name, const char* use) const {
    if (warned.find(name) == warned.end()) {
        warned.emplace(name);
        spdlog::warn("Animator on {}: controller {} has no {} parameter '{}'", GetGameObject().PathName(),
                     controller.Path(), use, name);
    }
}

// Returns null without a warning when no controller is set. A parameter of another type counts as
// missing, so each setter and getter needs no check beyond the null one.
float* Animator::ParameterSlot(std::string_view name, EnParameterType type, const char* use) const {
    if (!Bind()) {
        return nullptr;
    }
    const auto index = bound->FindParameter(name);
    if (!index || bound->Parameters()[*index].type != type) {
        WarnUnknown(name, use);
        return nullptr;
    }
    return &values[*index];
}

float* Animator::ParameterSlot(ParameterId& parameter, EnParameterType type, const char* use) {
    // The usual call, set every frame through an id kept for the bound controller.
    if (const AnimatorController* now = controller.Get();
        now && now == bound && parameter.controller.get() == now && parameter.index &&
        now->Parameters()[*parameter.index].type == type) {
        return &values[*parameter.index];
    }
    if (!Bind()) {
        return nullptr;
    }
    // The lookup result is kept even when the name was not found, so an unknown name is not
    // searched for again until the controller changes.
    if (parameter.controller.get() != bound) {
        parameter.controller = controller.Shared();
        parameter.index = bound->FindParameter(parameter.name);
    }
    if (!parameter.index || bound->Parameters()[*parameter.index].type != type) {
        WarnUnknown(parameter.name, use);
        return nullptr;
    }
    return &values[*parameter.index];
}

void Animator::Store(float* slot, float value) {
    // Written unchanged (or -0 for +0, which no condition tells apart): what a condition
    // decided still holds.
    if (readByConditions[static_cast<size_t>(slot - values.data())] != 0 && !(*slot == value)) {
        // Raising the counter makes PickTransition search again. The index comes from pointer
        // distance, so the slot must point into the values vector.
        ++conditionInputs;
    }
    *slot = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (float* slot = ParameterSlot(name, EnParameterType::INT, "int")) {
        // All parameter types share float storage; integers are exact up to 16777216 in magnitude.
        Store(slot, static_cast<float>(value));
    }
}

int Animator::GetInteger(std::string_view name) const {
    const float* slot = ParameterSlot(name, EnParameterType::INT, "int");
    return slot ? static_cast<int>(*slot) : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (float* slot = ParameterSlot(name, EnParameterType::FLOAT, "float")) {
        Store(slot, value);
    }
}

void Animator::SetFloat(ParameterId& parameter, float value) {
    if (float* slot = ParameterSlot(parameter, EnParameterType::FLOAT, "float")) {
        Store(slot, value);
    }
}

float Animator::GetFloat(std::string_view name) const {
    const float* slot = ParameterSlot(name, EnParameterType::FLOAT, "float");
    return slot ? *slot : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    if (float* slot = ParameterSlot(name, EnParameterType::TRIGGER, "trigger")) {
        // The trigger stays set until a transition that tests it is taken or ResetTrigger clears
        // it, so it can wait over many frames.
        Store(slot, 1.0f);
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (float* slot = ParameterSlot(name, EnParameterType::TRIGGER, "trigger")) {
        Store(slot, 0.0f);
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const float* slot = ParameterSlot(name, EnParameterType::TRIGGER, "trigger");
    return slot && *slot != 0.0f;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    if (!controller) {
        return none;
    }
    const auto& states = controller->States();
    // Before the first entry, or when the controller was swapped since the last Update, the state
    // index does not belong to this controller, so the default state it will begin in is named
    // instead.
    const size_t index = entered && playing == controller.Get() ? state : controller->DefaultState();
    return index < states.size() ? states[index].name : none;
}

void Animator::Update() {
    if (!controller) {
        return;
    }
    // Everything indexed by the old controller's bones or states is dropped here. The entry itself
    // waits until time moves, as the pause check comes later.
    if (controller.Get() != playing) {
        playing = controller.Get();
        bones.clear();
        output.clear();
        fadeFrom.clear();
        fadeDuration = 0.0f;
        entered = false;
        weightsController = nullptr;
    }
    const float dt = GetWorld().time.deltaTime * speed;
    // Written as a negated comparison so that a NaN step is refused as well.
    if (!(dt > 0.0f)) {
        return;  // paused game or animator: nothing moves, nothing fires, triggers wait
    }
    Bind();
    ResolveBones();
    if (!entered) {
        entered = true;
        Enter(playing->DefaultState());
    }

    const AnimatorController::State& current = playing->States()[state];
    const double before = normalizedTime;
    // The clock counts passes through the state, not seconds, and is not wrapped. A 0.02 second
    // step at rate 1.5 in a 0.6 second state adds 0.05.
    normalizedTime += static_cast<double>(dt * PlaybackRate()) / StateLength();
    if (!std::isfinite(normalizedTime)) {
        normalizedTime = before;  // a step no clock can show: the state holds where it was
    }
    std::vector<std::string> events;
    if (!current.motions.empty()) {
        // Events are gathered before a transition is picked, so a state being left still fires
        // those crossed in its last step. In a blend, only the motion with the largest weight
        // supplies events, which avoids one footfall per motion.
        playing->Clips()[current.motions[DominantMotion()].clip].CollectEvents(
            before, normalizedTime, freshState, current.loop, events);
    }
    freshState = false;
    if (fadeDuration > 0.0f) {
        fadeTime += dt;
    }

    if (!GetWorld().bonePosesWanted) {
        // No pose is kept, so a later crossfade starts from the new state's own pose.
        output.clear();
        if (const int transition = PickTransition(); transition >= 0) {
            Take(static_cast<size_t>(transition));
        }
        Dispatch(events);
        return;
    }
    // Must come before Take, which copies this pose as the start of the fade.
    Compose(output);
    if (const int transition = PickTransition(); transition >= 0) {
        Take(static_cast<size_t>(transition));
        // The pose now belongs to the entered state: with a fade it is blended at weight 0,
        // without one it is the new state's first moment.
        Compose(output);
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        // The handle is empty for a path that was not found and for a bone destroyed since; its
        // slot is skipped.
        if (Transform* bone = bones[i].transform.Get()) {
            // Most bones only turn; leaving the rest alone keeps their transforms unmoved.
            const BonePose& pose = output[i];
            if (pose.position != bone->LocalPosition()) {
                bone->SetLocalPosition(pose.position);
            }
            // Compared as the setter would store it.
            if (glm::normalize(pose.rotation) != bone->LocalRotation()) {
                bone->SetLocalRotation(pose.rotation);
            }
            if (pose.scale != bone->LocalScale()) {
                bone->SetLocalScale(pose.scale);
            }
        }
    }
    Dispatch(events);
}

void Animator::Enter(size_t index) {
    // A transition back into the same state also counts as a new entry, which is why the state
    // index alone could not date a cached search.
    ++entries;
    state = index;
    normalizedTime = 0.0;
    freshState = true;
}

void Animator::ResolveBones() {
    const auto& paths = playing->BonePaths();
    // Runs once per controller, since Update empties the list on a change. A missing bone still
    // keeps its slot, so the curves' bone indices stay aligned with the list.
    if (bones.size() == paths.size()) {
        return;
    }
    bones.assign(paths.size(), Bone{});
    for (size_t i = 0; i < paths.size(); ++i) {
        Bone& bone = bones[i];
        bone.resolved = true;
        if (GameObject* found = GetGameObject().FindPath(paths[i])) {
            Transform& t = found->GetTransform();
            bone.transform.Reset(&t);
            bone.rest = {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
            continue;
        }
        // Reported once per animator; the other bones still play.
        ContentError error{playing->SourceFile(), playing->BonePointers()[i], 0,
                           "no bone '" + paths[i] + "' under " + GetGameObject().PathName()};
        if (ContentLibrary* content = ContentLibrary::Of(GetWorld())) {
            content->Log().Report(std::move(error));
        } else {
            spdlog::error("{}", error.ToString());
        }
    }
}

float Animator::PlaybackRate() const {
    const AnimatorController::State& s = playing->States()[state];
    float rate = s.speed;
    if (s.speedParameter >= 0) {
        rate *= std::clamp(values[static_cast<size_t>(s.speedParameter)], s.speedRange.x, s.speedRange.y);
    }
    // A negative rate becomes 0, so the clock cannot run backwards; the cached search in
    // PickTransition depends on that. With speed 1.2 and a parameter of 3 clamped to a range of
    // 0.5 to 2, the rate is 2.4.
    return std::max(rate, 0.0f);
}

double Animator::StateLength() const {
    const AnimatorController::State& s = playing->States()[state];
    if (s.motions.size() <= 1) {
        // A state without motions lasts one second per pass, so its exit times read as seconds at
        // rate 1.
        return s.motions.empty() ? 1.0 : static_cast<double>(playing->Clips()[s.motions[0].clip].Length());
    }
    MotionWeights();
    return weightsLength;
}

size_t Animator::DominantMotion() const {
    const AnimatorController::State& s = playing->States()[state];
    // Index 0 is also returned for a state without motions, so the caller must rule that out
    // before using it. Equal weights favour the earlier motion.
    if (s.motions.size() <= 1) {
        return 0;
    }
    MotionWeights();
    return weightsDominant;
}

void Animator::SampleState(std::vector<BonePose>& pose) const {
    // Starting from rest matters because clips write only the bones they have curves for;
    // otherwise the last frame's pose would linger in the others.
    pose.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        pose[i] = bones[i].rest;
    }
    const AnimatorController::State& s = playing->States()[state];
    if (s.motions.size() == 1) {
        const AnimationClip& clip = playing->Clips()[s.motions[0].clip];
        clip.Sample(static_cast<float>(ClipTime(normalizedTime, s.loop, clip.Length())), pose);
        return;
    }
    if (s.motions.empty()) {
        return;
    }
    const std::vector<float>& weights = MotionWeights();
    sample.resize(bones.size());
    float accumulated = 0.0f;
    for (size_t m = 0; m < s.motions.size(); ++m) {
        // Saves sampling motions that add nothing, as when one motion has taken over, and keeps
        // the first share from dividing zero by zero.
        if (weights[m] <= 0.0f) {
            continue;
        }
        const AnimationClip& clip = playing->Clips()[s.motions[m].clip];
        for (size_t i = 0; i < bones.size(); ++i) {
            sample[i] = bones[i].rest;
        }
        // Motions share the normalized time, so clips of different lengths stay in step: at 0.5, a
        // 1 second clip is read at 0.5 seconds and a 0.6 second clip at 0.3.
        clip.Sample(static_cast<float>(ClipTime(normalizedTime, s.loop, clip.Length())), sample);
        accumulated += weights[m];
        // A running average: each motion pulls the pose by its share of the weight so far.
        const float share = weights[m] / accumulated;
        // Weights 0.5, 0.25 and 0.25 give shares 1, 1/3 and 1/4. The first motion ends with 1 ×
        // 2/3 × 3/4 = 0.5, its own weight.
        for (size_t i = 0; i < pose.size(); ++i) {
            pose[i] = BonePose::Blend(pose[i], sample[i], share);
        }
    }
}

// Called only for states with more than one motion, whose blend parameters must be valid indices.
// The returned vector is shared scratch, overwritten when the state or blend position changes.
const std::vector<float>& Animator::MotionWeights() const {
    const AnimatorController::State& s = playing->States()[state];
    const glm::vec2 at{values[static_cast<size_t>(s.blendX)], values[static_cast<size_t>(s.blendY)]};
    // Asked for up to four times a frame with the same parameters; the state's length and its
    // dominant motion follow from the weights, so they are kept with them.
    if (weightsController != playing || weightsState != state || weightsAt != at ||
        weights.size() != s.motions.size()) {
        BlendWeights(s.motions, at, weights);
        double length = 0.0;
        for (size_t i = 0; i < s.motions.size(); ++i) {
            length += static_cast<double>(weights[i]) *
                      static_cast<double>(playing->Clips()[s.motions[i].clip].Length());
        }
        // The floor keeps the division in Update finite when the blended clips have no length.
        weightsLength = std::max(length, 1e-4);
        weightsDominant =
            static_cast<size_t>(std::max_element(weights.begin(), weights.end()) - weights.begin());
        weightsController = playing;
        weightsState = state;
        weightsAt = at;
    }
    return weights;
}

void Animator::Compose(std::vector<BonePose>& pose) const {
    SampleState(pose);
    // The outgoing state no longer advances; its last pose is held and faded out. At 0.05 seconds
    // of a 0.2 second fade, the new state weighs 0.25. A size mismatch, as after frames that kept
    // no pose, skips the fade.
    if (fadeDuration > 0.0f && fadeTime < fadeDuration && fadeFrom.size() == pose.size()) {
        const float weight = fadeTime / fadeDuration;
        for (size_t i = 0; i < pose.size(); ++i) {
            pose[i] = BonePose::Blend(fadeFrom[i], pose[i], weight);
        }
    }
}

bool Animator::ConditionsHold(size_t index) const {
    // All conditions must hold, so an empty list passes and the transition depends on its time
    // gates alone.
    for (const auto& c : playing->Transitions()[index].conditions) {
        const float value = values[c.parameter];
        switch (c.mode) {
            case EnConditionMode::TRIGGER:
                if (value == 0.0f) {
                    return false;
                }
                break;
            case EnConditionMode::EQUALS:
                if (value != c.threshold) {
                    return false;
                }
                break;
            case EnConditionMode::GREATER:
                if (!(value > c.threshold)) {
                    return false;
                }
                break;
            case EnConditionMode::LESS:
                if (!(value < c.threshold)) {
                    return false;
                }
                break;
        }
    }
    return true;
}

int Animator::PickTransition() {
    const double reached = normalizedTime + kTimeTolerance;
    if (noTransition && noTransition->controller == playing && noTransition->entry == entries &&
        noTransition->inputs == conditionInputs && reached < noTransition->until) {
        return -1;
    }
    const auto& transitions = playing->Transitions();
    const AnimatorController::State& current = playing->States()[state];
    double until = std::numeric_limits<double>::infinity();
    // The first transition that passes wins, so the order of this list is the priority.
    for (const size_t i : playing->TransitionsLeaving(state)) {
        const auto& t = transitions[i];
        if (t.to == state && !t.canTransitionToSelf) {
            continue;
        }
        // The later gate counts: a state uninterruptible until 0.5 holds back a transition allowed
        // from 0.3 until 0.5.
        const double notBefore = static_cast<double>(std::max(current.uninterruptibleUntil, t.notBefore));
        if (reached < notBefore) {
            until = std::min(until, notBefore);
            continue;
        }
        // Since the clock is not wrapped, an exit time once reached stays open for the rest of the
        // entry, in later loops too.
        if (t.exitTime && reached < static_cast<double>(*t.exitTime)) {
            until = std::min(until, static_cast<double>(*t.exitTime));
            continue;
        }
        if (ConditionsHold(i)) {
            noTransition.reset();
            return static_cast<int>(i);
        }
    }
    // Transitions that failed on conditions add nothing to the time limit, because only a
    // parameter change or a new entry can let them pass. With no closed gate it stays infinite.
    noTransition = NoTransition{playing, entries, conditionInputs, until};
    return -1;
}

void Animator::Take(size_t index) {
    const auto& t = playing->Transitions()[index];
    for (const auto& c : t.conditions) {
        if (c.mode == EnConditionMode::TRIGGER) {
            // Only the triggers this transition tests are consumed; others stay set and may fire a
            // transition out of the new state.
            Store(&values[c.parameter], 0.0f);
        }
    }
    // Taken during a running fade, this copies the already blended pose, so the new fade starts
    // from what is on screen without a jump.
    fadeFrom = output;
    fadeTime = 0.0f;
    fadeDuration = t.duration;
    Enter(t.to);
}

void Animator::Dispatch(const std::vector<std::string>& events) {
    if (events.empty()) {
        return;
    }
    // The dynamic casts over all components are repeated only when the hierarchy version has
    // moved. Listeners run last in Update, so they see the state after any transition, and
    // parameters they set are judged in the next step.
    if (const uint64_t tree = GetWorld().HierarchyChanges(); listenersAt != tree) {
        listeners.clear();
        for (const auto& component : GetGameObject().Components()) {
            if (auto* listener = dynamic_cast<AnimationEventListener*>(component.get())) {
                listeners.emplace_back(component.get(), listener);
            }
        }
        listenersAt = tree;
    }
    // Only this animator's Update dispatches, so no listener's callback can redo the list mid-walk;
    // one removed meanwhile reads as gone through its handle.
    for (const std::string& name : events) {
        for (const auto& [handle, listener] : listeners) {
            if (handle) {
                listener->OnAnimationEvent(name);
            }
        }
    }
}

}  // namespace engine
