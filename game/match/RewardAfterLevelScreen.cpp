/*
 * Leaves the after-level screen on one tap: back to the menu first, then the arena reset and its
 * boxes, then the rating prompt and perhaps an ad.
 */
#include "game/match/RewardAfterLevelScreen.h"

#include "engine/ui/Button.h"
#include "game/boxes/BoxesManager.h"
#include "game/match/GameManager.h"
#include "game/services/AdMob.h"
#include "game/services/RateManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void RewardAfterLevelScreen::Describe(engine::Schema<RewardAfterLevelScreen>& s) {
    s.Field("buttonContinue", &RewardAfterLevelScreen::buttonContinue);
}

void RewardAfterLevelScreen::Start() {
    if (engine::Button* button = buttonContinue.Get()) {
        button->onClick.Subscribe([this] { ButtonContinue(); });
    }
}

void RewardAfterLevelScreen::ButtonContinue() {
    SoundManager::Play("tap");
    UIManager::BackToMainScreen();
    GameManager* manager = GameManager::Find();
    if (manager) {
        manager->ResetLevel();
        if (BoxesManager* boxes = manager->boxesManager.Get()) {
            boxes->ShowBoxes();
        }
    }
    // Runs with or without a manager, unlike the ad below. The level is read only after
    // ResetLevel; it counts from zero, so 3 is the fourth level and passes the test, while 2 does
    // not.
    RateManager::ShowRateWindow();
    // From the fourth level on, an interstitial between levels (the façade keeps the cap).
    if (manager && manager->Level() > 2) {
        if (AdMob* ads = AdMob::Instance()) {
            ads->ShowInterstitialBanner();
        }
    }
}
