#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
}

// The first sublevel's hints: showing one freezes play until it closes. A hint closes the way
// it says: one that asks the player to drag closes as the finger drags on the field (the drag
// goes on to the game), one that asks them to keep the finger down and kick closes at the kick,
// so no hint makes the player lift a finger to dismiss it. A tap hint closes at a touch on its
// backdrop. Any hint may also close by itself after some real seconds. Hints come in order, each
// at most once per attempt (one the player has gone past no longer shows); none show once the
// tutorial has been completed.
class TutorialManager : public Singleton<TutorialManager> {
public:
    // What the player does that closes a hint.
    enum class EnClose { TAP = 0, DRAG = 1, KICK = 2 };

    struct Closing {
        static void Describe(engine::Schema<Closing>& s);

        EnClose on = EnClose::TAP;
        float afterSeconds = 0.0f;  // real seconds until it closes by itself; 0 = only as above
    };

    static void Describe(engine::Schema<TutorialManager>& s);

    engine::Handle<engine::GameObject> stepsUIParent;  // the overlay's root
    std::vector<engine::Handle<engine::GameObject>> steps;
    // Per step, how it closes; a step without an entry closes at a tap.
    std::vector<Closing> closings;
    // Shown only with a tap hint: the backdrop that takes the touch and the "tap" line.
    std::vector<engine::Handle<engine::GameObject>> tapElements;
    std::vector<bool> isShowingSteps;  // per step: already shown in this attempt
    bool isComplete = false;           // read from the store when the manager wakes

    // Freezes play and shows hint `index`, unless it or a later one was shown this attempt or the
    // tutorial is over.
    void ShowStep(int index);
    // Closes the hint and resumes play.
    void HideStep();
    // Every hint may show again.
    void ResetShowStatus();
    // The hint up now (-1 for none) and how it closes.
    int ShownStep() const { return shownStep; }
    Closing ClosingOf(int index) const;
    // The player did something: closes the hint up if that is what it asks for.
    static void Report(EnClose action);

    void Awake() override;
    void Update() override;

private:
    int shownStep = -1;
    float shownSeconds = 0.0f;
};

template <>
struct engine::EnumNames<TutorialManager::EnClose> {
    static constexpr std::array<std::string_view, 3> names{"TAP", "DRAG", "KICK"};
};
