/*
 * Moves the player's name between the save store and the input field: OnEnable loads it, the
 * accept button writes it back. The click is subscribed in Start, so reopening the window adds no
 * second listener.
 */
#include "game/ui/LoginWindow.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/ui/UIManager.h"

void LoginWindow::Describe(engine::Schema<LoginWindow>& s) {
    s.Field("field", &LoginWindow::field);
    s.Field("buttonAccept", &LoginWindow::buttonAccept);
    s.Field("defaultNick", &LoginWindow::defaultNick);
}

std::string LoginWindow::StoredNick(const std::string& fallback) {
    return SaveManager::GetKey(SaveKeys::kNick, fallback);
}

void LoginWindow::Start() {
    if (engine::Button* button = buttonAccept.Get()) {
        button->onClick.Subscribe([this] { ButtonAccept(); });
    }
}

void LoginWindow::OnEnable() {
    if (engine::InputField* input = field.Get()) {
        input->SetText(StoredNick(defaultNick));
    }
}

// Without a field nothing is stored and the window stays open.
void LoginWindow::ButtonAccept() {
    engine::InputField* input = field.Get();
    if (!input) {
        return;
    }
    if (input->text.empty()) {
        // Only an empty text is replaced: a lone blank is a name the player typed.
        input->SetText("Player" + std::to_string(GetWorld().random.Range(27, 100)));
    }
    // Editing ends before the text is read, so the stored name is the field's final content,
    // including a generated one.
    input->EndEdit();
    SaveManager::SetKey(SaveKeys::kNick, input->text);
    UIManager::HideWindow();
}
