#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/platform/AdUnit.h"

namespace engine {

// A full-screen ad between levels: loaded once, shown once as the overlay's interstitial page.
class InterstitialAd final : public AdUnit {
public:
    InterstitialAd(AdNetwork& network, std::string unitId);

    Event<> OnAdLeftApplication;

    void LoadAd(const AdRequest& request);
    // Shows the loaded ad; does nothing while none is loaded or another ad is on screen.
    void Show();
    void Destroy();

private:
    bool destroyed = false;
};

}  // namespace engine
