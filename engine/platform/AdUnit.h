#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/platform/AdFormat.h"

namespace engine {

class AdNetwork;
struct AdRequest;
struct FullScreenAd;

// What the three ad kinds share: their network, unit id and format, a token that tells queued
// answers whether the ad still exists, and a load counter so that only the latest load answers.
class AdUnit {
public:
    AdUnit(AdNetwork& network, std::string unitId, AdFormat format);
    virtual ~AdUnit() = default;
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    const std::string& UnitId() const { return unitId; }
    AdFormat Format() const { return format; }
    bool IsLoaded() const { return loaded; }

    // Every kind answers its loads and its show the same way; the events come on the main loop.
    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdClosed;

protected:
    // Asks the network for an ad. Once it has answered (unless a later load or the ad's end came
    // first), `beforeEvents` runs on the main loop, then OnAdLoaded or OnAdFailedToLoad is raised.
    void RequestLoad(const AdRequest& request, std::function<void()> beforeEvents = {});
    // Puts a loaded full-screen ad over the game for at least `seconds` before it may be closed.
    // On success the load is spent, "show" is traced and OnAdOpening follows on the next frame;
    // false when another ad is showing.
    bool OpenOverGame(FullScreenAd ad, float seconds);
    // Queues an event of this ad for the next frame.
    void Post(std::function<void()> event);
    void Trace(std::string_view what, nlohmann::json fields = nlohmann::json::object()) const;
    std::weak_ptr<void> Token() const { return token; }
    void CancelLoads() { ++loadGeneration; }

    bool NetworkAlive() const { return !networkLifetime.expired(); }

    AdNetwork& network;
    bool loaded = false;

private:
    std::weak_ptr<void> networkLifetime;
    std::string unitId;
    AdFormat format;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    int loadGeneration = 0;
};

}  // namespace engine
