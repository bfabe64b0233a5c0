#include "engine/platform/RewardedAd.h"

#include "engine/platform/AdNetwork.h"

namespace engine {

RewardedAd::RewardedAd(AdNetwork& network, std::string unitId)
    : AdUnit(network, std::move(unitId), AdFormat::REWARDED) {
    Trace("create");
}

void RewardedAd::LoadAd(const AdRequest& request) {
    RequestLoad(request, [this](bool filled, const std::string& message) {
        if (filled) {
            OnAdLoaded.Raise();
        } else {
            OnAdFailedToLoad.Raise(message);
        }
    });
}

void RewardedAd::Show() {
    auto refuse = [this](std::string message) {
        Trace("failedToShow", {{"message", message}});
        Post([this, message] { OnAdFailedToShow.Raise(message); });
    };
    if (!loaded) {
        refuse("The ad is not loaded");
        return;
    }
    FullScreenAd ad;
    ad.format = AdFormat::REWARDED;
    ad.unitId = UnitId();
    ad.owner = Token();
    ad.onEarned = [this] {
        Trace("earnedReward", {{"amount", kRewardAmount}, {"type", kRewardType}});
        OnUserEarnedReward.Raise(kRewardAmount, kRewardType);
    };
    ad.onClosed = [this] {
        Trace("closed");
        OnAdClosed.Raise();
    };
    if (!network.Overlay().Open(std::move(ad), network.Now(), network.Settings().rewardedSeconds)) {
        refuse("Another ad is showing");
        return;
    }
    loaded = false;  // one show per load
    Trace("show");
    Post([this] {
        Trace("opening");
        OnAdOpening.Raise();
    });
}

}  // namespace engine
