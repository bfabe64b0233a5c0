/*
 * Drives the menu's buttons, its level number and the shop's new-item badge. Start wires the
 * clicks and restores the badge from the save; after that each button handler plays a sound and
 * hands control to the game manager or the UI manager. The badge state lives in the save as well
 * as on the icon, so the show and hide methods change both together.
 */
#include "game/match/MainScreen.h"

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boxes/BoxesManager.h"
#include "game/characters/PlayerInput.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/match/GameManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void MainScreen::Describe(engine::Schema<MainScreen>& s) {
    s.Field("buttonStart", &MainScreen::buttonStart);
    s.Field("buttonShop", &MainScreen::buttonShop);
    s.Field("shopScreen", &MainScreen::shopScreen);
    s.Field("iconNew", &MainScreen::iconNew);
    s.Field("buttonMission", &MainScreen::buttonMission);
    s.Field("missionScreen", &MainScreen::missionScreen);
    s.Field("levelNumberView", &MainScreen::levelNumberView);
}

void MainScreen::Start() {
    if (engine::Button* button = buttonStart.Get()) {
        button->onClick.Subscribe([this] { ButtonStart(); });
    }
    if (engine::Button* button = buttonShop.Get()) {
        button->onClick.Subscribe([this] { ButtonShop(); });
    }
    if (engine::Button* button = buttonMission.Get()) {
        button->onClick.Subscribe([this] { ButtonMission(); });
    }
    // The flag is saved, so a badge that was still unseen when the game last closed comes back
    // here.
    if (SaveManager::GetKey(SaveKeys::kIconNew, false)) {
        ShowIconNewInShop();
    }
}

void MainScreen::UpdateLevelView(int level) {
    if (engine::Text* view = levelNumberView.Get()) {
        // Level 0 shows as "1". The widening comes before the addition, so 2147483647 shows as
        // 2147483648 instead of overflowing an int.
        view->text = std::to_string(static_cast<int64_t>(level) + 1);  // the counter may sit at its maximum
    }
}

void MainScreen::ShowIconNewInShop() {
    if (engine::GameObject* icon = iconNew.Get()) {
        icon->SetActive(true);
    }
    // Saved even when the scene has no icon, so the news is not lost.
    SaveManager::SetKey(SaveKeys::kIconNew, true);
}

void MainScreen::HideIconNewInShop() {
    if (engine::GameObject* icon = iconNew.Get()) {
        icon->SetActive(false);
    }
    SaveManager::SetKey(SaveKeys::kIconNew, false);
}

void MainScreen::ButtonStart() {
    if (GameManager* manager = GameManager::Find()) {
        manager->StartGame();
    }
    SoundManager::Play("start");
}

void MainScreen::ButtonShop() {
    SoundManager::Play("tap");
    // Opening the shop counts as having seen the new item, so the badge is cleared in the save
    // too.
    HideIconNewInShop();
    UIManager::ShowScreen(shopScreen.Get(), std::nullopt,
                          UIManager::ElementState().SetShow(UIManager::ElementState::EnTypeShow::CUSTOM),
                          std::nullopt);
    if (BoxesManager* boxes = BoxesManager::Find()) {
        boxes->HideBoxes();
    }
    // The character cannot be steered while the shop is open; the shop gives it back.
    if (GameManager* manager = GameManager::Find()) {
        // The whole input object is switched off, not just this component, so something has to
        // activate it again.
        if (PlayerInput* input = manager->playerInput.Get()) {
            input->GetGameObject().SetActive(false);
        }
    }
}

void MainScreen::ButtonMission() {
    SoundManager::Play("tap");
    UIManager::ShowScreen(missionScreen.Get(), std::nullopt,
                          UIManager::ElementState().SetShow(UIManager::ElementState::EnTypeShow::SHOW),
                          std::nullopt);
}
