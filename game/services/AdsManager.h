#pragma once

#include "game/services/AdMob.h"

// The scene's ads façade: AdMob with the rewarded-video entry point every video button uses.
class AdsManager : public AdMob {
public:
    static void Describe(engine::Schema<AdsManager>& s);

    // With a video ready: the callback replaces any earlier one and runs once the video has been
    // watched to its end and closed. Without one the request is dropped (buttons check first).
    void ShowRewardedVideoLocal(std::function<void()> callback) override;
};
