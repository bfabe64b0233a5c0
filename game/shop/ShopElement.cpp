/*
 * Runs one shop cell from being filled to being bought and selected. Tap forks on ownership: an
 * owned item goes to SelectElement, a locked one to BuyElement, which spends coins or starts a
 * rewarded video. Both ways of paying end in OpenItem, which records the ownership and selects the
 * item. Ownership, videos left and the selection live in the save store, so every refresh reads
 * them again and a cell can be refilled with another item through SetElement.
 */
#include "game/shop/ShopElement.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameTrace.h"
#include "game/core/SaveManager.h"
#include "game/economy/CheckAds.h"
#include "game/economy/MoneyManager.h"
#include "game/services/AdMob.h"
#include "game/services/AnalyticsEventer.h"
#include "game/services/SoundManager.h"
#include "game/shop/Item.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreen.h"

void ShopElement::Describe(engine::Schema<ShopElement>& s) {
    s.Field("icon", &ShopElement::icon);
    s.Field("costBackground", &ShopElement::costBackground);
    s.Field("costView", &ShopElement::costView);
    s.Field("moneyIcon", &ShopElement::moneyIcon);
    s.Field("adsIcon", &ShopElement::adsIcon);
    s.Field("selected", &ShopElement::selected);
    s.Field("adsNotReady", &ShopElement::adsNotReady);
}

void ShopElement::Awake() {
    if (!checkAds) {
        checkAds = GetComponent<CheckAds>();
    }
    // Video availability can change while the page is open, so each change refreshes the cell and
    // its veil.
    if (CheckAds* ads = checkAds.Get()) {
        ads->Changed().Subscribe([this](bool) { UpdateView(); });
    }
}

void ShopElement::Start() {
    if (engine::Button* button = GetComponent<engine::Button>()) {
        button->onClick.Subscribe([this] { Tap(); });
    }
}

bool ShopElement::IsOpen() const {
    return ShopManager::IsOwned(prefixElement, index);
}

int ShopElement::AdsLeft() const {
    // A negative cost counts as 0, which keeps the bounds of the clamp below in order; std::clamp
    // is undefined when the low bound exceeds the high one.
    const int cost = item ? std::max(0, item->cost) : 0;
    // With nothing stored the answer is the full cost. For a cost of 3, a stored 9 reads as 3 and
    // a stored -1 as 0.
    const int stored = SaveManager::GetKey(ShopManager::KeyAdsLeft(prefixElement, index), cost);
    // Only ever counted down from the item's cost; anything else was edited.
    const int sound = std::clamp(stored, 0, cost);
    const ShopManager* shop = ShopManager::Find();
    // Cells refresh often, so FirstReport decides whether this key still needs a warning. Without
    // a shop manager nothing holds the warning back.
    if (sound != stored && (!shop || shop->FirstReport(ShopManager::KeyAdsLeft(prefixElement, index)))) {
        spdlog::warn("Stored videos left {} for {} item {} are outside 0..{}; read as {}", stored,
                     prefixElement, index, cost, sound);
    }
    return sound;
}

void ShopElement::SetElement(int elementIndex, const std::string& prefix, const Item* shown,
                             ShopScreen* screen) {
    index = elementIndex;
    prefixElement = prefix;
    item = shown;
    shopScreen = screen;
    if (engine::Image* image = icon.Get()) {
        image->sprite = item ? item->icon : std::string();
    }
    // This serves coin items too: with no countdown stored, AdsLeft returns the item's cost, which
    // is then the coin price.
    if (engine::Text* text = costView.Get()) {
        text->text = std::to_string(AdsLeft());
    }
    const bool money = item && item->typeCost == Item::EnTypeCost::MONEY;
    if (engine::GameObject* object = moneyIcon.Get()) {
        object->SetActive(money);
    }
    if (engine::GameObject* object = adsIcon.Get()) {
        object->SetActive(item && !money);
    }
    UpdateView();
}

void ShopElement::UpdateView() {
    if (engine::GameObject* plate = costBackground.Get()) {
        plate->SetActive(!IsOpen());
    }
    // Only a video price changes after SetElement, so a coin price is not written again here.
    if (item && item->typeCost == Item::EnTypeCost::ADS) {
        if (engine::Text* text = costView.Get()) {
            text->text = std::to_string(AdsLeft());
        }
    }
    if (engine::GameObject* check = selected.Get()) {
        check->SetActive(index == ShopManager::SelectedIndex(prefixElement));
    }
    if (engine::GameObject* veil = adsNotReady.Get()) {
        const CheckAds* ads = checkAds.Get();
        // The veil needs a locked, video-priced item and a CheckAds that reports no video. A cell
        // without CheckAds stays unveiled, and BuyElement lets its tap through in the same way.
        const bool videoPriced = item && item->typeCost == Item::EnTypeCost::ADS && !IsOpen();
        veil->SetActive(videoPriced && ads && !ads->IsAvailable());
    }
}

void ShopElement::Tap() {
    if (!IsOpen()) {
        BuyElement();
        return;
    }
    SoundManager::Play("tap");
    SelectElement();
}

void ShopElement::BuyElement() {
    if (!item) {
        return;
    }
    if (item->typeCost == Item::EnTypeCost::ADS) {
        if (const CheckAds* ads = checkAds.Get(); ads && !ads->IsAvailable()) {
            SoundManager::Play("noUse");
            return;
        }
        // The reward arrives through a callback that may outlive this cell, so it holds a handle
        // and does nothing if the cell is gone.
        engine::Handle<ShopElement> self(this);
        AdMob::ShowRewardedVideo([self] {
            if (ShopElement* element = self.Get()) {
                element->CompleteShowAds();
            }
        });
        return;
    }
    MoneyManager* money = MoneyManager::Instance();
    // An unaffordable tap ends here, before the event is logged or a transaction opened.
    if (!money || !money->CheckMoney(item->cost)) {
        return;
    }
    AnalyticsEventer::AddLog("BuyItem" + prefixElement, {{"Index", std::to_string(index)}});
    // The coins and the item are one change: a quit in between must neither take the coins nor
    // give the item free.
    const SaveTransaction transaction;
    if (money->Spend(item->cost, MoneySource::Shop)) {
        TracePurchase("coins");
        OpenItem();
    }
}

// Counts one watched video. For a cost of 3 with nothing stored, the calls save 2, then 1, then 0,
// and the third opens the item. The transaction keeps the last countdown step and the ownership
// together.
void ShopElement::CompleteShowAds() {
    const SaveTransaction transaction;
    const int left = AdsLeft() - 1;
    SaveManager::SetKey(ShopManager::KeyAdsLeft(prefixElement, index), left);
    if (left <= 0) {
        TracePurchase("video");
        OpenItem();
        AnalyticsEventer::AddLog("BuyItem" + prefixElement, {{"Index", std::to_string(index)}});
    } else {
        // The other branch refreshes through OpenItem and SelectElement; this one has to do it
        // itself.
        UpdateView();
    }
}

void ShopElement::TracePurchase(std::string_view currency) const {
    const ShopManager* shop = ShopManager::Find();
    GameTrace("purchase", {{"tab", ShopManager::TabName(shop, prefixElement)},
                           {"item", index},
                           {"price", item ? item->cost : 0},
                           {"currency", currency}});
}

void ShopElement::OpenItem() {
    SaveManager::SetKey(ShopManager::KeyOwned(prefixElement, index), true);
    SelectElement();
}

void ShopElement::SelectElement() {
    // The key is written before the refreshes below, because UpdateView reads the selection back
    // from the store to place the check.
    SaveManager::SetKey(ShopManager::KeySelected(prefixElement), index);
    if (item) {
        item->SetItem();
    }
    UpdateView();
    // The cell that was selected before still shows its check, so the screen has to refresh the
    // others too.
    if (ShopScreen* screen = shopScreen.Get()) {
        screen->UpdateSelectedInAllElements();
    }
}
