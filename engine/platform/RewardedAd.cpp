/*
 * Shows a loaded rewarded video and reports its outcome through events. Earning the reward and
 * closing the video arrive as separate callbacks, so a listener can see a close without a reward.
 */
#include "engine/platform/RewardedAd.h"

#include "engine/platform/AdNetwork.h"

namespace engine {

RewardedAd::RewardedAd(AdNetwork& network, std::string unitId)
    : AdUnit(network, std::move(unitId), AdFormat::REWARDED) {
    Trace("create");
}

void RewardedAd::LoadAd(const AdRequest& request) {
    RequestLoad(request);
}

void RewardedAd::Show() {
    auto refuse = [this](std::string message) {
        Trace("failedToShow", {{"message", message}});
        // The failure event goes through Post instead of being raised directly here. The message
        // is captured by value because refuse's parameter is gone by the time a later call would
        // read it.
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
    if (!OpenOverGame(std::move(ad), network.Settings().rewardedSeconds)) {
        refuse("Another ad is showing");
    }
}

}  // namespace engine
