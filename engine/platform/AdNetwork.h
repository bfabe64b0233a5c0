#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Random.h"
#include "engine/platform/AdFormat.h"
#include "engine/platform/AdNetworkSettings.h"
#include "engine/platform/AdOverlay.h"

namespace engine {

class World;

// The game's own small ad network standing in for a phone's ad SDK: loads take a while and may
// not fill, as its settings and its own seeded generator decide, so a run repeats; answers and
// events reach the game on the main loop (before Update), never inside the call that caused
// them. Shown ads are real overlays above the game's UI (AdOverlay). Nothing leaves the machine;
// every request and event goes to the trace as "ad" lines.
class AdNetwork final : public FrameSystem {
public:
    AdNetwork(World& world, AdNetworkSettings settings, AdFillMode mode, uint64_t seed);
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Creates the world's network, owned by its services and registered as a frame system.
    static AdNetwork* Install(World& world, AdNetworkSettings settings, AdFillMode mode, uint64_t seed);
    static AdNetwork* Of(const World& world);
    // "network", "always" or "never".
    static std::optional<AdFillMode> ParseFillMode(std::string_view text);

    // The SDK's start: `onInitialized` runs on the next frame.
    void Initialize(const std::string& appId, std::function<void()> onInitialized);
    bool IsInitialized() const { return initialized; }
    const std::string& AppId() const { return appId; }

    const AdNetworkSettings& Settings() const { return settings; }
    AdNetworkSettings& MutableSettings() { return settings; }
    AdFillMode FillMode() const { return mode; }
    void SetFillMode(AdFillMode value) { mode = value; }

    struct LoadOutcome {
        double delay = 0.0;
        bool filled = false;
        std::string message;
    };
    // One load's answer: when it comes and whether it fills.
    LoadOutcome DrawLoad();

    // Runs `event` on the main loop `delay` real seconds from now (next frame at the soonest),
    // unless `owner` has gone by then.
    void Post(std::weak_ptr<void> owner, double delay, std::function<void()> event);
    void Trace(std::string_view what, nlohmann::json fields) const;

    // Real seconds since the world started: the network's clock.
    double Now() const;
    // The window in pixels and pixels per density-independent unit.
    glm::vec2 WindowSize() const;
    float Density() const;
    // A banner's size in pixels: its units at the density, made smaller (keeping its shape) where
    // that would be wider than the window.
    static glm::vec2 BannerPixels(glm::vec2 units, glm::vec2 window, float density);
    glm::vec2 BannerPixels(glm::vec2 units) const { return BannerPixels(units, WindowSize(), Density()); }

    // Expires with the network: ads that outlive it (held past their world) stop touching it.
    std::weak_ptr<void> Lifetime() const { return token; }

    AdOverlay& Overlay() { return overlay; }
    const AdOverlay& Overlay() const { return overlay; }

    void BeforeUpdate(World& world) override;

private:
    struct Posted {
        double due;
        uint64_t order;
        std::weak_ptr<void> owner;
        std::function<void()> event;
    };

    World& world;
    AdNetworkSettings settings;
    AdFillMode mode;
    Random random;
    AdOverlay overlay;
    std::vector<Posted> posted;
    uint64_t postOrder = 0;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    bool initialized = false;
    std::string appId;
};

}  // namespace engine
