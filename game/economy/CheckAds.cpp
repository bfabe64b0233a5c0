/*
 * Turns one yes or no, whether a rewarded video is ready, into the visible state of a control. The
 * answer comes by broadcast or by asking AdMob directly, and both ways meet in UpdateState. The
 * subscription made in OnEnable is kept until OnDestroy, which has to give it back.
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
    // Listening for the whole life, not only while shown: a screen hidden while a video played
    // would otherwise keep the look of before the video.
    if (engine::Event<bool>* event = CheckAdsController::OnRewardAvailable(); event && listener == 0) {
        listener = event->Subscribe([this](bool value) { UpdateState(value); });
    }
    Refresh();
}

void CheckAds::OnDestroy() {
    if (engine::Event<bool>* event = CheckAdsController::ExistingOnRewardAvailable(GetWorld());
        event && listener != 0) {
        // The subscribed callback holds a bare this, so it must not outlive the component.
        event->Unsubscribe(listener);
    }
    listener = 0;
}

void CheckAds::Start() {
    Refresh();
}

void CheckAds::Refresh() {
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
    // Raised last, so a handler that asks IsAvailable gets the new answer.
    changed.Raise(_available);
}
