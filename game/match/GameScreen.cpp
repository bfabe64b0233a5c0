/*
 * Subscribes the pause button's click to a handler that plays a tap, shows the pause window and
 * then sets the world's time scale to zero. Nothing in this class brings the scale back.
 */
#include "game/match/GameScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/services/SoundManager.h"
#include "game/ui/PauseWindow.h"
#include "game/ui/UIManager.h"

void GameScreen::Describe(engine::Schema<GameScreen>& s) {
    s.Field("buttonPause", &GameScreen::buttonPause);
    s.Field("pauseWindow", &GameScreen::pauseWindow);
}

void GameScreen::Start() {
    if (engine::Button* button = buttonPause.Get()) {
        button->onClick.Subscribe([this] { ButtonPause(); });
    }
}

void GameScreen::ButtonPause() {
    SoundManager::Play("tap");
    engine::GameObject* window = pauseWindow.Get();
    UIManager::ShowWindow(window);
    // A resume still easing time back in must not undo the pause.
    if (PauseWindow* pause = window ? window->GetComponent<PauseWindow>() : nullptr) {
        if (pause->timeTween.IsActive()) {
            pause->timeTween.Kill(false);
        }
    }
    // Set after the tween is killed, so that no later step of that tween can overwrite the zero.
    GetWorld().time.SetTimeScale(0.0f);
}
