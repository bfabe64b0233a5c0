/*
 * Shows tutorial hints one at a time and freezes play while one is up. ShowStep opens a hint; a
 * matching Report, the time limit in Update or a direct HideStep closes it. shownStep is the open
 * hint or -1, while isShowingSteps remembers what has been shown until ResetShowStatus. Awake must
 * run before ShowStep, since it sizes those flags and loads the saved completion that turns
 * ShowStep and HideStep off.
 */
#include "game/characters/TutorialManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"

void TutorialManager::Closing::Describe(engine::Schema<Closing>& s) {
    s.Field("on", &Closing::on);
    s.Field("afterSeconds", &Closing::afterSeconds, engine::FieldRange::AtLeast(0.0));
}

void TutorialManager::Describe(engine::Schema<TutorialManager>& s) {
    s.Field("stepsUIParent", &TutorialManager::stepsUIParent);
    s.Field("steps", &TutorialManager::steps);
    s.Field("closings", &TutorialManager::closings);
    s.Field("tapElements", &TutorialManager::tapElements);
}

void TutorialManager::Awake() {
    isComplete = SaveManager::GetKey(SaveKeys::kTutorialComplete, false);
    isShowingSteps.assign(steps.size(), false);
}

TutorialManager::Closing TutorialManager::ClosingOf(int index) const {
    // A step with no entry gets a default Closing, so the two lists may differ in length.
    if (index < 0 || static_cast<size_t>(index) >= closings.size()) {
        return {};
    }
    return closings[static_cast<size_t>(index)];
}

void TutorialManager::ShowStep(int index) {
    if (isComplete) {
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= steps.size() ||
        static_cast<size_t>(index) >= isShowingSteps.size()) {
        spdlog::error("TutorialManager: no hint step {} (the scene has {})", index, steps.size());
        return;
    }
    // Hints come in order: one that the player has already gone past stays away.
    if (std::find(isShowingSteps.begin() + index, isShowingSteps.end(), true) != isShowingSteps.end()) {
        return;
    }
    GetWorld().time.SetTimeScale(0.0f);
    if (stepsUIParent) {
        stepsUIParent->SetActive(true);
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i]) {
            steps[i]->SetActive(i == static_cast<size_t>(index));
        }
    }
    // The tap elements stay inactive for hints that close on another action.
    const bool tap = ClosingOf(index).on == EnClose::TAP;
    for (const auto& element : tapElements) {
        if (element) {
            element->SetActive(tap);
        }
    }
    // From now on this step and the ones before it are refused: once step 2 has been shown, 0, 1
    // and 2 stay away and 3 can still open.
    isShowingSteps[index] = true;
    shownStep = index;
    shownSeconds = 0.0f;
}

void TutorialManager::HideStep() {
    if (isComplete) {
        return;
    }
    // Play resumes at scale 1, whatever the scale was before the hint.
    GetWorld().time.SetTimeScale(1.0f);
    if (stepsUIParent) {
        stepsUIParent->SetActive(false);
    }
    shownStep = -1;
}

void TutorialManager::Report(EnClose action) {
    TutorialManager* manager = Find();
    // An action other than the one the open hint waits for leaves it up.
    if (manager && manager->shownStep >= 0 && manager->ClosingOf(manager->shownStep).on == action) {
        manager->HideStep();
    }
}

void TutorialManager::Update() {
    if (shownStep >= 0 && (!stepsUIParent || !stepsUIParent->ActiveSelf())) {
        shownStep = -1;  // closed along with the match
    }
    if (shownStep < 0) {
        return;
    }
    const float limit = ClosingOf(shownStep).afterSeconds;
    // Real time: play is frozen while the hint is up.
    shownSeconds += GetWorld().time.unscaledDeltaTime;
    // A limit of 0 means the hint never times out.
    if (limit > 0.0f && shownSeconds >= limit) {
        HideStep();
    }
}

void TutorialManager::ResetShowStatus() {
    // Lets the hints be shown again from the first; one that is open now stays open.
    std::fill(isShowingSteps.begin(), isShowingSteps.end(), false);
}
