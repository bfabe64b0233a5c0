#include "game/shop/ShopElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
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
    return SaveManager::GetKey(ShopManager::KeyAdsLeft(prefixElement, index), item ? item->cost : 0);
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
        engine::Handle<ShopElement> self(this);
        AdMob::ShowRewardedVideo([self] {
            if (ShopElement* element = self.Get()) {
                element->CompleteShowAds();
            }
        });
        return;
    }
    MoneyManager* money = MoneyManager::Instance();
    if (!money || !money->CheckMoney(item->cost)) {
        return;
    }
    AnalyticsEventer::AddLog("BuyItem" + prefixElement, {{"Index", std::to_string(index)}});
    money->SetMoney(money->Money() - item->cost);
    OpenItem();
}

void ShopElement::CompleteShowAds() {
    const int left = AdsLeft() - 1;
    SaveManager::SetKey(ShopManager::KeyAdsLeft(prefixElement, index), left);
    if (left <= 0) {
        OpenItem();
        AnalyticsEventer::AddLog("BuyItem" + prefixElement, {{"Index", std::to_string(index)}});
    } else {
        UpdateView();
    }
}

void ShopElement::OpenItem() {
    SaveManager::SetKey(ShopManager::KeyOwned(prefixElement, index), true);
    SelectElement();
}

void ShopElement::SelectElement() {
    SaveManager::SetKey(ShopManager::KeySelected(prefixElement), index);
    if (item) {
        item->SetItem();
    }
    UpdateView();
    if (ShopScreen* screen = shopScreen.Get()) {
        screen->UpdateSelectedInAllElements();
    }
}
