#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/platform/AdUnit.h"

namespace engine {

// A rewarded video: loaded once, shown once as the overlay's video page. The reward is earned
// only when the video has run to its end; the person may close it earlier and earn nothing.
class RewardedAd final : public AdUnit {
public:
    RewardedAd(AdNetwork& network, std::string unitId);

    Event<const std::string&> OnAdFailedToShow;
    Event<double, const std::string&> OnUserEarnedReward;  // amount, type

    static constexpr double kRewardAmount = 1.0;
    static constexpr const char* kRewardType = "Reward";

    void LoadAd(const AdRequest& request);
    // Shows the loaded video; without one, or with another ad on screen, fails to show.
    void Show();
};

}  // namespace engine
