/*
 * Connects the two buttons of the video offer to the box that BoxesManager holds as current.
 * Opening hands over to that box's OpenForAds, while declining goes back to the main screen,
 * lowers the box, sends the camera to its menu position and turns the player input object on. The
 * managers are looked up on every press, and a step whose object is not found is skipped.
 */
#include "game/boxes/BoxAdsScreen.h"

#include "engine/ui/Button.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxesManager.h"
#include "game/characters/PlayerInput.h"
#include "game/economy/CheckAds.h"
#include "game/match/CameraPosition.h"
#include "game/match/GameManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void BoxAdsScreen::Describe(engine::Schema<BoxAdsScreen>& s) {
    s.Field("buttonOpen", &BoxAdsScreen::buttonOpen);
    s.Field("buttonNoThanks", &BoxAdsScreen::buttonNoThanks);
    s.Field("checkAds", &BoxAdsScreen::checkAds);
}

void BoxAdsScreen::Start() {
    if (engine::Button* button = buttonOpen.Get()) {
        button->onClick.Subscribe([this] { ButtonOpen(); });
    }
    if (engine::Button* button = buttonNoThanks.Get()) {
        button->onClick.Subscribe([this] { ButtonNoThanks(); });
    }
}

void BoxAdsScreen::ButtonOpen() {
    const CheckAds* ads = checkAds.Get();
    // Only an assigned CheckAds can block the press. With none assigned, the request goes straight
    // through to the box.
    if (ads && !ads->IsAvailable()) {
        SoundManager::Play("noUse");
        return;
    }
    SoundManager::Play("tap");
    if (BoxesManager* manager = BoxesManager::Find()) {
        if (Box* box = manager->CurrentBox()) {
            box->OpenForAds();
        }
    }
}

void BoxAdsScreen::ButtonNoThanks() {
    SoundManager::Play("tap");
    UIManager::BackToMainScreen();
    if (BoxesManager* manager = BoxesManager::Find()) {
        if (Box* box = manager->CurrentBox()) {
            box->MoveDown();
        }
    }
    if (GameManager* game = GameManager::Find()) {
        if (CameraPosition* camera = game->cameraPosition.Get()) {
            camera->MoveToMenuPosition();
        }
        if (PlayerInput* input = game->playerInput.Get()) {
            input->GetGameObject().SetActive(true);
        }
    }
}
