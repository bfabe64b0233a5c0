#include "game/match/LoseScreen.h"

#include "engine/ui/Button.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void LoseScreen::Describe(engine::Schema<LoseScreen>& s) {
    s.Field("buttonSecondChance", &LoseScreen::buttonSecondChance);
    s.Field("buttonNoThanks", &LoseScreen::buttonNoThanks);
    s.Field("rewardAfterLevelScreen", &LoseScreen::rewardAfterLevelScreen);
}

void LoseScreen::Start() {
    if (engine::Button* button = buttonNoThanks.Get()) {
        button->onClick.Subscribe([this] { ButtonNoThanks(); });
    }
}

void LoseScreen::OnEnable() {
    SoundManager::Play("lose");
}

void LoseScreen::ButtonNoThanks() {
    SoundManager::Play("tap");
    UIManager::ShowScreen(rewardAfterLevelScreen.Get(), std::nullopt, UIManager::ElementState(),
                          std::nullopt);
}
