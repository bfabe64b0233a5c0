/*
 * Runs the choice after a lost sublevel: a rewarded video for another go, or the way on to the
 * after-level screen. Start wires both buttons and finds the ad check on this same object; each
 * enabling replays the sound and hides the decline button again until its delay has passed. The
 * second chance is granted only from the callback handed to the video, so a refused tap just makes
 * a sound.
 */
#include "game/match/LoseScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/economy/CheckAds.h"
#include "game/match/GameManager.h"
#include "game/services/AdMob.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void LoseScreen::Describe(engine::Schema<LoseScreen>& s) {
    s.Field("buttonSecondChance", &LoseScreen::buttonSecondChance);
    s.Field("buttonNoThanks", &LoseScreen::buttonNoThanks);
    s.Field("rewardAfterLevelScreen", &LoseScreen::rewardAfterLevelScreen);
    s.Field("noThanksDelay", &LoseScreen::noThanksDelay);
}

void LoseScreen::Start() {
    checkAds.Reset(GetGameObject().GetComponent<CheckAds>());
    if (engine::Button* button = buttonSecondChance.Get()) {
        button->onClick.Subscribe([this] { ButtonSecondChance(); });
    }
    if (engine::Button* button = buttonNoThanks.Get()) {
        button->onClick.Subscribe([this] { ButtonNoThanks(); });
    }
}

void LoseScreen::OnEnable() {
    SoundManager::Play("lose");
    // The offer first; the way out a moment later.
    if (engine::Button* button = buttonNoThanks.Get()) {
        button->GetGameObject().SetActive(false);
        Invoke(
            noThanksDelay,
            [this] {
                if (engine::Button* later = buttonNoThanks.Get()) {
                    later->GetGameObject().SetActive(true);
                }
            },
            true);
    }
}

void LoseScreen::ButtonSecondChance() {
    const CheckAds* ads = checkAds.Get();
    // No CheckAds on this object counts as no video available.
    if (!ads || !ads->IsAvailable()) {
        SoundManager::Play("noUse");
        return;
    }
    SoundManager::Play("tap");
    // Captures nothing of this screen and looks the manager up when called, so it does not depend
    // on the screen still being there.
    AdMob::ShowRewardedVideo([] {
        if (GameManager* manager = GameManager::Find()) {
            manager->StartSecondChance();
        }
    });
}

void LoseScreen::ButtonNoThanks() {
    SoundManager::Play("tap");
    UIManager::ShowScreen(rewardAfterLevelScreen.Get(), std::nullopt, UIManager::ElementState(),
                          std::nullopt);
}
