/*
 * Turns load and show requests into queued events for one ad. A load draws its outcome at once but
 * delivers it after the drawn delay, and a successful show spends the load. Queued work carries
 * the ad's token, and loads also carry a generation number.
 */
#include "engine/platform/AdUnit.h"

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/AdRequest.h"

namespace engine {

AdUnit::AdUnit(AdNetwork& network, std::string unitId, AdFormat format)
    : network(network), networkLifetime(network.Lifetime()), unitId(std::move(unitId)), format(format) {}

void AdUnit::RequestLoad(const AdRequest& request, std::function<void()> beforeEvents) {
    const int generation = ++loadGeneration;
    loaded = false;
    const AdNetwork::LoadOutcome outcome = network.DrawLoad();
    nlohmann::json extras = nlohmann::json::object();
    for (const auto& [key, value] : request.extras) {
        extras[key] = value;
    }
    Trace("load", {{"testDevices", request.testDevices}, {"extras", extras}, {"answerIn", outcome.delay}});
    network.Post(token, outcome.delay, [this, generation, outcome, beforeEvents = std::move(beforeEvents)] {
        // A newer load or CancelLoads has moved the counter on. With two quick loads, the answer
        // numbered 1 finds the counter at 2 and stays silent.
        if (generation != loadGeneration) {
            return;
        }
        // Set before the callback and the events, so their handlers already see the new state
        // through IsLoaded.
        loaded = outcome.filled;
        Trace(outcome.filled ? "loaded" : "failedToLoad",
              outcome.filled ? nlohmann::json::object() : nlohmann::json{{"message", outcome.message}});
        if (beforeEvents) {
            beforeEvents();
        }
        if (outcome.filled) {
            OnAdLoaded.Raise();
        } else {
            OnAdFailedToLoad.Raise(outcome.message);
        }
    });
}

bool AdUnit::OpenOverGame(FullScreenAd ad, float seconds) {
    // A refusal leaves `loaded` as it was, so the ad can be shown later.
    if (!network.Overlay().Open(std::move(ad), network.Now(), seconds)) {
        return false;
    }
    loaded = false;  // one show per load
    Trace("show");
    Post([this] {
        Trace("opening");
        OnAdOpening.Raise();
    });
    return true;
}

void AdUnit::Post(std::function<void()> event) {
    network.Post(token, 0.0, std::move(event));
}

void AdUnit::Trace(std::string_view what, nlohmann::json fields) const {
    // Written last, so these two keys replace fields of the same name from the caller.
    fields["format"] = AdFormatName(format);
    fields["unit"] = unitId;
    network.Trace(what, std::move(fields));
}

}  // namespace engine
