/*
 * Puts a loaded interstitial on screen over the game and traces what happened. Show packs the
 * unit's id, its token and a close callback into a full-screen ad, and the callback raises
 * OnAdClosed once the ad is closed.
 */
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
    RequestLoad(request);
}

void InterstitialAd::Show() {
    if (destroyed || !loaded) {
        // Destroy also clears loaded, so destroyed is tested first to give the true reason.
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
    if (!OpenOverGame(std::move(ad), network.Settings().interstitialCloseSeconds)) {
        Trace("showRefused", {{"reason", "another ad is showing"}});
    }
}

void InterstitialAd::Destroy() {
    destroyed = true;
    loaded = false;
    CancelLoads();
    Trace("destroy");
}

}  // namespace engine
