#include "engine/platform/InterstitialAd.h"

#include "engine/platform/AdNetwork.h"

namespace engine {

InterstitialAd::InterstitialAd(AdNetwork& network, std::string unitId)
    : AdUnit(network, std::move(unitId), AdFormat::INTERSTITIAL) {
    Trace("create");
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    if (destroyed) {
        return;
    }
    RequestLoad(request, [this](bool filled, const std::string& message) {
        if (filled) {
            OnAdLoaded.Raise();
        } else {
            OnAdFailedToLoad.Raise(message);
        }
    });
}

void InterstitialAd::Show() {
    if (destroyed || !loaded) {
        Trace("showRefused", {{"reason", destroyed ? "destroyed" : "not loaded"}});
        return;
    }
    FullScreenAd ad;
    ad.format = AdFormat::INTERSTITIAL;
    ad.unitId = UnitId();
    ad.owner = Token();
    ad.onClosed = [this] {
        Trace("closed");
        OnAdClosed.Raise();
    };
    if (!network.Overlay().Open(std::move(ad), network.Now(), network.Settings().interstitialCloseSeconds)) {
        Trace("showRefused", {{"reason", "another ad is showing"}});
        return;
    }
    loaded = false;  // one show per load
    Trace("show");
    Post([this] {
        Trace("opening");
        OnAdOpening.Raise();
    });
}

void InterstitialAd::Destroy() {
    destroyed = true;
    loaded = false;
    CancelLoads();
    Trace("destroy");
}

}  // namespace engine
