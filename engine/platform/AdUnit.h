#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/platform/AdFormat.h"

namespace engine {

class AdNetwork;
struct AdRequest;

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

protected:
    // Asks the network for an ad; `answer(filled, message)` runs on the main loop once it has
    // answered, unless a later load or the ad's end came first.
    void RequestLoad(const AdRequest& request, std::function<void(bool, const std::string&)> answer);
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
