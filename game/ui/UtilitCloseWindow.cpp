#include "game/ui/UtilitCloseWindow.h"

#include "engine/ui/Button.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void UtilitCloseWindow::Describe(engine::Schema<UtilitCloseWindow>& s) {
    s.Field("buttonCloseWindow", &UtilitCloseWindow::buttonCloseWindow);
}

void UtilitCloseWindow::Start() {
    if (engine::Button* button = buttonCloseWindow.Get()) {
        button->onClick.Subscribe([this] { Close(); });
    }
}

void UtilitCloseWindow::Close() {
    closeEvent.Raise();
    SoundManager::Play("tap");
    UIManager::HideWindow();
}
