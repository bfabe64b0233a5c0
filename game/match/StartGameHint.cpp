/*
 * Shows one tap-or-Enter hint whenever the game waits for the player. Update polls the game
 * manager each frame, shows or hides the hint and picks its text; a click and the Enter key both
 * end in Activate, which starts the game or resets the level.
 */
#include "game/match/StartGameHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"

void StartGameHint::Describe(engine::Schema<StartGameHint>& s) {
    s.Field("hint", &StartGameHint::hint);
    s.Field("label", &StartGameHint::label);
    s.Field("playText", &StartGameHint::playText);
    s.Field("continueText", &StartGameHint::continueText);
}

void StartGameHint::Start() {
    if (engine::GameObject* shown = hint.Get()) {
        if (auto* found = shown->GetComponent<engine::Button>()) {
            button.Reset(found);
            clickListener = found->onClick.Subscribe([this] { Activate(); });
        }
    }
}

void StartGameHint::OnDestroy() {
    if (engine::Button* found = button.Get()) {
        // The listener captures this component, so it must be removed before the component is
        // gone.
        found->onClick.Unsubscribe(clickListener);
    }
}

bool StartGameHint::IsOffered() const {
    const GameManager* manager = GameManager::Instance();
    return manager && !manager->IsGame && !manager->IsNextSublevelPending();
}

bool StartGameHint::Activate() {
    GameManager* manager = GameManager::Instance();
    // Asked again here because a click can arrive after the state has changed since the last
    // Update.
    if (!manager || !IsOffered()) {
        return false;
    }
    if (manager->IsInMenu()) {
        manager->StartGame();
    } else {
        manager->ResetLevel();
    }
    return true;
}

void StartGameHint::Update() {
    const bool offered = IsOffered();
    if (engine::GameObject* shown = hint.Get(); shown && shown->ActiveSelf() != offered) {
        shown->SetActive(offered);
    }
    // Past this point a manager is known to exist, since IsOffered is false without one; the label
    // code below relies on that.
    if (!offered) {
        return;
    }
    if (engine::Text* text = label.Get()) {
        const GameManager* manager = GameManager::Instance();
        const std::string& wanted = manager->IsInMenu() ? playText : continueText;
        if (text->text != wanted) {
            text->text = wanted;
        }
    }
    const engine::Input& input = GetWorld().input;
    if (input.GetKeyDown(engine::KeyCode::RETURN)) {
        Activate();
    }
}
