/*
 * Both buttons close the window and bring the time scale to 1, one through a tween and the other
 * directly. timeTween is the state they share: ButtonContinue starts it, and StopResume must end
 * it before anyone else sets the scale.
 */
#include "game/ui/PauseWindow.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/boxes/BoxesManager.h"
#include "game/match/GameManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void PauseWindow::Describe(engine::Schema<PauseWindow>& s) {
    s.Field("buttonContinue", &PauseWindow::buttonContinue);
    s.Field("buttonMenu", &PauseWindow::buttonMenu);
}

void PauseWindow::Start() {
    if (engine::Button* button = buttonContinue.Get()) {
        button->onClick.Subscribe([this] { ButtonContinue(); });
    }
    if (engine::Button* button = buttonMenu.Get()) {
        button->onClick.Subscribe([this] { ButtonMenu(); });
    }
}

void PauseWindow::ButtonContinue() {
    SoundManager::Play("tap");
    UIManager::HideWindow();
    engine::Time& time = GetWorld().time;
    // Real time: the tween must run while the scale it raises is still 0.
    timeTween = engine::Tweens::To<float>(
                    *this, [&time] { return time.TimeScale(); },
                    [&time](const float& v) { time.SetTimeScale(v); }, 1.0f, kResumeSeconds)
                    .SetUpdate(true);
}

// Leaves the time scale at its current value; the caller decides what it becomes.
void PauseWindow::StopResume() {
    if (timeTween.IsActive()) {
        timeTween.Kill(false);
    }
}

void PauseWindow::ButtonMenu() {
    SoundManager::Play("tap");
    if (GameManager* manager = GameManager::Find()) {
        manager->ResetLevel();
    }
    UIManager::HideWindow();
    UIManager::BackToMainScreen();
    // A resume still running would overwrite the normal speed set on the next line, so it has to
    // stop first.
    StopResume();
    GetWorld().time.SetTimeScale(1.0f);
    // The boxes come back last, after the level is reset and the main screen is requested.
    if (BoxesManager* boxes = BoxesManager::Find()) {
        boxes->ShowBoxes();
    }
}
