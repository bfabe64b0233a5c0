/*
 * Installs one callback for the rewarded video's completion, then starts the video.
 */
#include "game/services/AdsManager.h"

void AdsManager::Describe(engine::Schema<AdsManager>& s) {
    DescribeFields(s);
}

void AdsManager::ShowRewardedVideoLocal(std::function<void()> callback) {
    if (!IsRewardedVideoAvailable()) {
        return;
    }
    if (Shared* shared = SharedState()) {
        shared->OnRewardedVideoShown.Clear();
        shared->OnRewardedVideoShown.Subscribe([callback = std::move(callback)] {
            if (callback) {
                callback();
            }
        });
    }
    // Comes last so that the new listener is already in place when the outcome is reported.
    ShowRewardedAd();
}
