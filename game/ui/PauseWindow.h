#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Button;
}

// The pause window over a match: continue lets play speed back up to normal over two real
// seconds; menu ends the level and goes home at normal speed at once. The game screen's pause
// button opens it, stops a resume still in progress (timeTween) and freezes time.
class PauseWindow : public engine::Component {
public:
    static constexpr float kResumeSeconds = 2.0f;

    static void Describe(engine::Schema<PauseWindow>& s);

    engine::Handle<engine::Button> buttonContinue;
    engine::Handle<engine::Button> buttonMenu;
    engine::TweenHandle timeTween;  // the running time-scale rise, if any

    void ButtonContinue();
    void ButtonMenu();
    // Cancels a running resume where it stands (the game screen does it when it pauses again).
    void StopResume();

    void Start() override;
};
