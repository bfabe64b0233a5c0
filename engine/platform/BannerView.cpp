/*
 * Each call records its effect in the loaded, hidden and destroyed flags, and one private method
 * then works out from them whether the overlay shows or drops the strip. Loading ends in that same
 * method, so a banner hidden while its load runs stays off the screen.
 */
#include "engine/platform/BannerView.h"

#include <cmath>

#include "engine/platform/AdNetwork.h"

namespace engine {

BannerView::BannerView(AdNetwork& network, std::string unitId, EnSize size, EnPosition /*position*/)
    : AdUnit(network, std::move(unitId), AdFormat::BANNER), size(size) {
    Trace("create",
          {{"size", size == EnSize::LEADERBOARD ? "leaderboard" : "banner"}, {"position", "bottom"}});
}

// The base class still holds the token here, so the overlay gets the same owner that Refresh
// passes; a network that is already gone is not touched.
BannerView::~BannerView() {
    if (NetworkAlive()) {
        network.Overlay().HideBanner(std::static_pointer_cast<void>(Token().lock()));
    }
}

void BannerView::LoadAd(const AdRequest& request) {
    if (destroyed) {
        return;
    }
    RequestLoad(request, [this] { Refresh(); });
}

void BannerView::Show() {
    hidden = false;
    Trace("show");
    Refresh();
}

void BannerView::Hide() {
    hidden = true;
    Trace("hide");
    Refresh();
}

void BannerView::Destroy() {
    if (destroyed) {
        return;
    }
    destroyed = true;
    loaded = false;
    // A load still under way now carries an outdated generation, so its answer is dropped.
    CancelLoads();
    Trace("destroy");
    Refresh();
}

float BannerView::GetWidthInPixels() const {
    return GetSizeInPixels().x;
}

float BannerView::GetHeightInPixels() const {
    return GetSizeInPixels().y;
}

glm::vec2 BannerView::GetSizeInPixels() const {
    const AdNetworkSettings& s = network.Settings();
    return network.BannerPixels(size == EnSize::LEADERBOARD ? s.leaderboardSize : s.bannerSize);
}

void BannerView::Refresh() {
    const std::shared_ptr<void> self = Token().lock();
    if (loaded && !hidden && !destroyed) {
        const AdNetworkSettings& s = network.Settings();
        network.Overlay().ShowBanner(self, size == EnSize::LEADERBOARD ? s.leaderboardSize : s.bannerSize);
    } else {
        network.Overlay().HideBanner(self);
    }
}

}  // namespace engine
