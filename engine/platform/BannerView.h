#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Event.h"
#include "engine/platform/AdUnit.h"

namespace engine {

// A banner of the local network: loads through requests, shows itself as the overlay's strip
// once loaded (unless hidden), and answers its size in pixels.
class BannerView final : public AdUnit {
public:
    enum class EnSize { BANNER, LEADERBOARD };
    enum class EnPosition { BOTTOM };

    BannerView(AdNetwork& network, std::string unitId, EnSize size, EnPosition position);
    ~BannerView() override;

    Event<> OnAdLeftApplication;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Ends the banner: it leaves the screen and answers nothing more.
    void Destroy();

    bool IsDestroyed() const { return destroyed; }
    EnSize Size() const { return size; }
    float GetWidthInPixels() const;
    float GetHeightInPixels() const;
    // Both at once, for a caller that wants the pair.
    glm::vec2 GetSizeInPixels() const;

private:
    void Refresh();

    EnSize size;
    bool hidden = false;
    bool destroyed = false;
};

}  // namespace engine
