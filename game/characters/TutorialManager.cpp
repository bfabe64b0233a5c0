/*
 * Shows one hint at a time over a stopped game clock and restores the clock when the hint is
 * hidden. The per-step flags, sized in Awake, stop a hint from freezing play again until
 * ResetShowStatus clears them.
 */
#include "game/characters/TutorialManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"

void TutorialManager::Describe(engine::Schema<TutorialManager>& s) {
    s.Field("stepsUIParent", &TutorialManager::stepsUIParent);
    s.Field("steps", &TutorialManager::steps);
}

void TutorialManager::Awake() {
    isComplete = SaveManager::GetKey(SaveKeys::kTutorialComplete, false);
    isShowingSteps.assign(steps.size(), false);
}

void TutorialManager::ShowStep(int index) {
    if (isComplete) {
        return;
    }
    // Both lists are checked because the flags are sized once, in Awake, while steps is public and
    // may have changed since.
    if (index < 0 || static_cast<size_t>(index) >= steps.size() ||
        static_cast<size_t>(index) >= isShowingSteps.size()) {
        spdlog::error("TutorialManager: no hint step {} (the scene has {})", index, steps.size());
        return;
    }
    if (isShowingSteps[index]) {
        return;
    }
    GetWorld().time.SetTimeScale(0.0f);
    if (stepsUIParent) {
        stepsUIParent->SetActive(true);
    }
    // Switches the other hints off too, since HideStep hides just the parent and leaves the last
    // step active.
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i]) {
            steps[i]->SetActive(i == static_cast<size_t>(index));
        }
    }
    isShowingSteps[index] = true;
}

void TutorialManager::HideStep() {
    if (isComplete) {
        return;
    }
    GetWorld().time.SetTimeScale(1.0f);
    if (stepsUIParent) {
        stepsUIParent->SetActive(false);
    }
}

void TutorialManager::ResetShowStatus() {
    std::fill(isShowingSteps.begin(), isShowingSteps.end(), false);
}
