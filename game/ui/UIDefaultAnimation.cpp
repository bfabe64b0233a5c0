/*
 * Runs opacity fades as a list of processes that Update steps once a frame. A request finds or
 * adds the element's canvas group and builds a process, whose constructor already blocks input and
 * sets the start opacity; it is queued only if no other fade holds that group. Completion is read
 * from the opacity itself, not from a flag, so the finish value has to be reached exactly.
 * Finished processes leave the list after the whole pass.
 */
#include "game/ui/UIDefaultAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace {

// The caller decides how an element without a group is read: AddProcess passes 1, while
// AddProcessOfNecessity passes 0, so there such an element counts as hidden and can only fade in.
engine::CanvasGroup* GroupOf(engine::GameObject& obj, float alphaIfAdded) {
    if (auto* group = obj.GetComponent<engine::CanvasGroup>()) {
        return group;
    }
    auto* group = obj.AddComponent<engine::CanvasGroup>();
    group->alpha = alphaIfAdded;
    return group;
}

}  // namespace

UIDefaultAnimation::AnimationProcess::AnimationProcess(engine::CanvasGroup* mainGroup_,
                                                       engine::CanvasGroup* localGroup_, float startValue_,
                                                       float finishValue_, float time_,
                                                       std::function<void()> func_)
    : mainGroup(mainGroup_),
      localGroup(localGroup_),
      startValue(startValue_),
      finishValue(finishValue_),
      time(time_),
      func(std::move(func_)) {
    if (engine::CanvasGroup* root = mainGroup.Get()) {
        root->interactable = false;
    }
    if (engine::CanvasGroup* group = localGroup.Get()) {
        group->alpha = startValue;
        if (startValue == 0.0f) {
            group->GetGameObject().SetActive(true);
        }
    }
}

bool UIDefaultAnimation::AnimationProcess::IsComplete() const {
    const engine::CanvasGroup* group = localGroup.Get();
    return !group || group->alpha == finishValue;
}

// The opacity is written before the progress moves, so the first call shows the start value. With
// a time of 0.2 and steps of 0.05, a fade-in writes 0, 0.25, 0.5, 0.75 and 1 and completes on the
// fifth call.
void UIDefaultAnimation::AnimationProcess::Advance(float unscaledDelta) {
    engine::CanvasGroup* group = localGroup.Get();
    if (group) {
        const float t = std::clamp(interpolateValue, 0.0f, 1.0f);
        group->alpha = std::clamp(startValue + (finishValue - startValue) * t, 0.0f, 1.0f);
    }
    // A zero duration reaches its end one frame after it started, like any other.
    interpolateValue += time > 0.0f ? unscaledDelta / time : 1.0f;
    if (!IsComplete()) {
        return;
    }
    if (group && finishValue == 0.0f) {
        group->GetGameObject().SetActive(false);
    }
    if (engine::CanvasGroup* root = mainGroup.Get()) {
        root->interactable = true;
    }
    // If the group was destroyed in mid-fade, input has still come back above, but the callback is
    // not run.
    if (group && func) {
        // Moved out first: the callback may add fades and grow the list this process lives in.
        std::function<void()> callback = std::move(func);
        // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
        func = nullptr;
        callback();
    }
}

void UIDefaultAnimation::Describe(engine::Schema<UIDefaultAnimation>& /*s*/) {}

void UIDefaultAnimation::Awake() {
    mainCanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
}

bool UIDefaultAnimation::IsFading(const engine::GameObject& obj) const {
    const auto* group = obj.GetComponent<engine::CanvasGroup>();
    return group && std::any_of(animationProcesses.begin(), animationProcesses.end(),
                                [group](const AnimationProcess& p) { return p.localGroup == group; });
}

void UIDefaultAnimation::AddProcess(engine::GameObject& obj, bool state, UIManager::EnTypeUI typeUI,
                                    std::function<void()> func) {
    engine::CanvasGroup* group = GroupOf(obj, 1.0f);
    const UIManager* manager = GetComponent<UIManager>();
    if (!manager) {
        manager = UIManager::Find();
    }
    const float duration = manager ? manager->Duration(typeUI) : 0.2f;
    // The constructor acts even when the check below drops the request: the opacity jumps until
    // the running fade writes its own value on its next step, and func is not called.
    AnimationProcess process(mainCanvasGroup.Get(), group, state ? 0.0f : 1.0f, state ? 1.0f : 0.0f, duration,
                             std::move(func));
    if (IsFading(obj)) {
        return;
    }
    animationProcesses.push_back(std::move(process));
}

void UIDefaultAnimation::AddProcessOfNecessity(engine::GameObject& obj, bool state,
                                               UIManager::EnTypeUI typeUI) {
    const engine::CanvasGroup* group = GroupOf(obj, 0.0f);
    if ((!state && group->alpha == 1.0f) || (state && group->alpha == 0.0f)) {
        AddProcess(obj, state, typeUI, {});
    }
}

void UIDefaultAnimation::Update() {
    if (animationProcesses.empty()) {
        return;
    }
    const float dt = GetWorld().time.unscaledDeltaTime;
    // Indexed and re-counted: a completion callback may append a fade, which runs this frame too.
    for (size_t i = 0; i < animationProcesses.size(); ++i) {
        // The process is moved out while it advances, because a callback that appends can
        // reallocate the vector and would leave a reference into it dangling.
        AnimationProcess process = std::move(animationProcesses[i]);
        process.Advance(dt);
        animationProcesses[i] = std::move(process);
    }
    // Going backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = animationProcesses.size(); i-- > 0;) {
        if (animationProcesses[i].IsComplete()) {
            animationProcesses.erase(animationProcesses.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
