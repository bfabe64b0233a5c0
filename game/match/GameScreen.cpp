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
    PauseMatch();
}

void GameScreen::OnApplicationPause(bool paused) {
    // Sent to the background mid-match (a phone locked, a tab hidden), the match waits behind the
    // pause window, as if its button had been pressed; a match already stopped is left as it is.
    const UIManager* ui = UIManager::Find();
    const engine::GameObject* window = pauseWindow.Get();
    if (!paused || !ui || ui->CurrentScreen() != &GetGameObject() || !window || window->ActiveInHierarchy() ||
        GetWorld().time.TimeScale() <= 0.0f) {
        return;
    }
    PauseMatch();
}

void GameScreen::PauseMatch() {
    engine::GameObject* window = pauseWindow.Get();
    UIManager::ShowWindow(window);
    // A resume still easing time back in must not undo the pause.
    if (PauseWindow* pause = window ? window->GetComponent<PauseWindow>() : nullptr) {
        if (pause->timeTween.IsActive()) {
            pause->timeTween.Kill(false);
        }
    }
    GetWorld().time.SetTimeScale(0.0f);
}
