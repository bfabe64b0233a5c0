/*
 * Trades a watched video for coins: the accept button checks CheckAds on the same object, hands
 * AdMob a callback that pays, and hides the window.
 */
#include "game/economy/GetMoneyWindow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/economy/CheckAds.h"
#include "game/economy/MoneyManager.h"
#include "game/services/AdMob.h"
#include "game/services/AnalyticsEventer.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIManager.h"

void GetMoneyWindow::Describe(engine::Schema<GetMoneyWindow>& s) {
    s.Field("rewardMoney", &GetMoneyWindow::rewardMoney);
    s.Field("buttonAccept", &GetMoneyWindow::buttonAccept);
}

void GetMoneyWindow::Start() {
    checkAds = GetGameObject().GetComponent<CheckAds>();
    if (engine::Button* button = buttonAccept.Get()) {
        button->onClick.Subscribe([this] { ButtonAccept(); });
    }
}

void GetMoneyWindow::ButtonAccept() {
    const CheckAds* ads = checkAds.Get();
    // An object without a CheckAds is treated as having no video ready.
    if (!ads || !ads->IsAvailable()) {
        SoundManager::Play("noUse");
        return;
    }
    SoundManager::Play("tap");
    // Copied so that the callback needs nothing from this window, which is hidden before the video
    // ends and may be gone by the time the reward is paid.
    const int reward = rewardMoney;
    AdMob::ShowRewardedVideo([reward] {
        if (MoneyManager* money = MoneyManager::Instance()) {
            money->AddMoneyWithAnimation(reward, MoneySource::Video);
        }
    });
    // Closed without waiting for the video; the event counts the request, watched or not.
    UIManager::HideWindow();
    AnalyticsEventer::AddLog("GetMoneyForAds");
}
