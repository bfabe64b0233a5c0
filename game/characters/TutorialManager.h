#pragma once

#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
}

// The first sublevel's hints: showing one freezes play until the hide element is touched. Each
// hint shows at most once per attempt; none show once the tutorial has been completed.
class TutorialManager : public Singleton<TutorialManager> {
public:
    static void Describe(engine::Schema<TutorialManager>& s);

    engine::Handle<engine::GameObject> stepsUIParent;  // the overlay's root
    std::vector<engine::Handle<engine::GameObject>> steps;
    std::vector<bool> isShowingSteps;  // per step: already shown in this attempt
    bool isComplete = false;           // read from the store when the manager wakes

    // Freezes play and shows hint `index`, unless it was shown this attempt or the tutorial is over.
    void ShowStep(int index);
    // Closes the hint and resumes play.
    void HideStep();
    // Every hint may show again.
    void ResetShowStatus();

    void Awake() override;
};
