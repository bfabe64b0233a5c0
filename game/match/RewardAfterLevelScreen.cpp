/*
 * Shows the result of a level and, on continue, brings the game back to the menu. The outcome is
 * kept in `won`, which picks the title and is later passed on to the rating prompt. Continue
 * switches screens first, then resets the level and shows the boxes, and comes to the rating
 * prompt and the advert last.
 */
#include "game/match/RewardAfterLevelScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boxes/BoxesManager.h"
#include "game/match/GameManager.h"
#include "game/services/AdMob.h"
#include "game/services/LocalizationBase.h"
#include "game/services/Localizations.h"
#include "game/services/RateManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void RewardAfterLevelScreen::Describe(engine::Schema<RewardAfterLevelScreen>& s) {
    s.Field("buttonContinue", &RewardAfterLevelScreen::buttonContinue);
    s.Field("titleView", &RewardAfterLevelScreen::titleView);
    s.Field("winTitleKey", &RewardAfterLevelScreen::winTitleKey);
    s.Field("loseTitleKey", &RewardAfterLevelScreen::loseTitleKey);
}

void RewardAfterLevelScreen::OnEnable() {
    ShowTitle();
}

void RewardAfterLevelScreen::SetOutcome(bool levelWon) {
    won = levelWon;
    // Refreshes at once, so the title is right whether the outcome arrives before or after the
    // screen is enabled.
    ShowTitle();
}

void RewardAfterLevelScreen::SetOutcomeOn(engine::GameObject* screen, bool levelWon) {
    // A null screen, or one without this component, is quietly ignored.
    if (auto* afterLevel = screen ? screen->GetComponent<RewardAfterLevelScreen>() : nullptr) {
        afterLevel->SetOutcome(levelWon);
    }
}

void RewardAfterLevelScreen::ShowTitle() {
    engine::Text* title = titleView.Get();
    if (!title) {
        return;
    }
    // With no translation for the key the title keeps its previous text.
    if (const auto text = LocalizationBase::GetTranslate(won ? winTitleKey : loseTitleKey)) {
        title->text = Localizations::WithLineBreaks(*text);
    }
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
    RateManager::AfterLevel(won);
    // From the fourth level on, an interstitial between levels (the façade keeps the cap).
    if (manager && manager->Level() > 2) {
        if (AdMob* ads = AdMob::Instance()) {
            ads->ShowInterstitialBanner();
        }
    }
}
