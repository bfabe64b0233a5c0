/*
 * Collects an opened box's prize when the get button is tapped: it returns to the main screen,
 * hides the reward object, moves the camera to the menu pose, starts the coin display for a money
 * prize and switches the player's input object back on. The box is reached through the manager's
 * current box, and each partner that cannot be found is skipped without stopping the later steps.
 */
#include "game/boxes/BoxRewardScreen.h"

#include "engine/ui/Button.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxesManager.h"
#include "game/characters/PlayerInput.h"
#include "game/economy/MoneyManager.h"
#include "game/match/CameraPosition.h"
#include "game/match/GameManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void BoxRewardScreen::Describe(engine::Schema<BoxRewardScreen>& s) {
    s.Field("buttonGet", &BoxRewardScreen::buttonGet);
}

void BoxRewardScreen::Start() {
    if (engine::Button* button = buttonGet.Get()) {
        button->onClick.Subscribe([this] { ButtonGet(); });
    }
}

void BoxRewardScreen::ButtonGet() {
    SoundManager::Play("tap");
    UIManager::BackToMainScreen();
    BoxesManager* manager = BoxesManager::Find();
    Box* box = manager ? manager->CurrentBox() : nullptr;
    if (box) {
        box->HideSpawnedRewardObject();
    }
    GameManager* game = GameManager::Find();
    if (game) {
        if (CameraPosition* camera = game->cameraPosition.Get()) {
            camera->MoveToMenuPosition();
        }
    }
    // Uses the pointer fetched above; the manager's current box is cleared only after the coins
    // were taken from it.
    if (box && box->SpawnedIsMoney()) {
        // Stored when the box opened; the coins fly in now.
        if (MoneyManager* money = MoneyManager::Instance()) {
            money->ShowWithAnimation(box->TakeCoinsOnTheWay());
        }
    }
    if (manager) {
        manager->SetCurrentBox(nullptr);
    }
    if (game) {
        if (PlayerInput* input = game->playerInput.Get()) {
            input->GetGameObject().SetActive(true);
        }
    }
}
