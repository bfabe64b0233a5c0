/*
 * Keeps two sets of objects in opposite states, driven by one flag. Start asks the ads façade for
 * the first value; from then on broadcasts reach UpdateState while the component is enabled. A
 * change raised while it is disabled is not heard.
 */
#include "game/economy/CheckAds.h"

#include "engine/core/GameObject.h"
#include "game/economy/CheckAdsController.h"
#include "game/services/AdMob.h"

void CheckAds::Describe(engine::Schema<CheckAds>& s) {
    s.Field("availableObjects", &CheckAds::availableObjects);
    s.Field("notAvailableObjects", &CheckAds::notAvailableObjects);
}

void CheckAds::OnEnable() {
    // Zero means not subscribed, so a repeated enable cannot add a second listener.
    if (engine::Event<bool>* event = CheckAdsController::OnRewardAvailable(); event && listener == 0) {
        listener = event->Subscribe([this](bool value) { UpdateState(value); });
    }
}

void CheckAds::OnDisable() {
    if (engine::Event<bool>* event = CheckAdsController::OnRewardAvailable(); event && listener != 0) {
        event->Unsubscribe(listener);
    }
    // Cleared even when there is no event to leave, so the next OnEnable can subscribe again.
    listener = 0;
}

void CheckAds::Start() {
    const AdMob* ads = AdMob::Instance();
    UpdateState(ads && ads->IsRewardedVideoAvailable());
}

void CheckAds::UpdateState(bool _available) {
    available = _available;
    for (const auto& object : availableObjects) {
        if (engine::GameObject* o = object.Get()) {
            o->SetActive(_available);
        }
    }
    for (const auto& object : notAvailableObjects) {
        if (engine::GameObject* o = object.Get()) {
            o->SetActive(!_available);
        }
    }
}
