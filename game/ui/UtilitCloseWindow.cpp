/*
 * Closes the top window on a button press or on Escape, both ending in Close. Update has to filter
 * the key first, because the same press can be seen by the components of windows lying underneath.
 */
#include "game/ui/UtilitCloseWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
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

bool UtilitCloseWindow::IsOnTop() const {
    const UIManager* ui = UIManager::Find();
    const engine::GameObject* top = ui ? ui->TopWindow() : nullptr;
    // Walks from this object up through its parents. Without a top window the loop does not run
    // and the answer is false.
    for (const engine::GameObject* o = &GetGameObject(); o && top; o = o->Parent()) {
        if (o == top) {
            return true;
        }
    }
    return false;
}

void UtilitCloseWindow::Update() {
    if (!GetWorld().input.GetKeyDown(engine::KeyCode::ESCAPE) || !IsOnTop()) {
        return;
    }
    // IsOnTop was true, which needs a UI manager, so this pointer is not null.
    const UIManager* ui = UIManager::Find();
    if (const engine::CanvasGroup* root = ui->MainCanvasGroup(); root && !root->interactable) {
        return;
    }
    Close();
}

void UtilitCloseWindow::Close() {
    // Listeners run before the window is hidden.
    closeEvent.Raise();
    SoundManager::Play("tap");
    UIManager::HideWindow();
}
