/*
 * Queues timed callbacks and delivers them on the world's frame loop, which is how answers reach
 * the game later than the request. DrawLoad only decides a load's answer and queues nothing;
 * delivery goes through Post. BeforeUpdate takes the due events out of the queue, runs them in
 * time order, then updates the overlay with the same clock reading. Trace lines carry
 * world.time.time, while the queue runs on unscaled time.
 */
#include "engine/platform/AdNetwork.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/TraceLog.h"
#include "engine/ui/UiSystem.h"

namespace engine {

AdNetwork::AdNetwork(World& world, AdNetworkSettings settings, AdFillMode mode, uint64_t seed)
    : world(world), settings(std::move(settings)), mode(mode), random(seed), overlay(world) {}

AdNetwork::~AdNetwork() {
    world.RemoveSystem(this);
}

// A second call returns the network already there and ignores the settings, mode and seed passed
// with it.
AdNetwork* AdNetwork::Install(World& world, AdNetworkSettings settings, AdFillMode mode, uint64_t seed) {
    if (AdNetwork* existing = Of(world)) {
        return existing;
    }
    AdNetwork* network =
        world.services.Set(std::make_unique<AdNetwork>(world, std::move(settings), mode, seed));
    world.AddSystem(network);
    return network;
}

AdNetwork* AdNetwork::Of(const World& world) {
    return world.services.Get<AdNetwork>();
}

std::optional<AdFillMode> AdNetwork::ParseFillMode(std::string_view text) {
    if (text == "network") {
        return AdFillMode::NETWORK;
    }
    if (text == "always") {
        return AdFillMode::ALWAYS;
    }
    if (text == "never") {
        return AdFillMode::NEVER;
    }
    return std::nullopt;
}

void AdNetwork::Initialize(const std::string& id, std::function<void()> onInitialized) {
    appId = id;
    Trace("initialize", {{"appId", id}});
    Post(token, 0.0, [this, onInitialized = std::move(onInitialized)] {
        // Set before the callback, so that IsInitialized is already true inside it.
        initialized = true;
        Trace("initialized", nlohmann::json::object());
        if (onInitialized) {
            onInitialized();
        }
    });
}

AdNetwork::LoadOutcome AdNetwork::DrawLoad() {
    LoadOutcome outcome;
    // Forced fill answers at once, so a test or a --ads always run never waits for a video.
    if (mode == AdFillMode::ALWAYS) {
        outcome.filled = true;
        return outcome;
    }
    // Bounds in the wrong order collapse to the smaller: 5 and 2 make both ends 2. Negative ones
    // become 0.
    const float low = std::max(0.0f, std::min(settings.loadSecondsMin, settings.loadSecondsMax));
    const float high = std::max(low, settings.loadSecondsMax);
    outcome.delay = random.Range(low, high);
    // NEVER still draws a delay but stops before the percent draw, and ALWAYS draws nothing, so
    // changing the mode shifts the random sequence for later loads.
    outcome.filled = mode == AdFillMode::NETWORK && random.Percent(settings.fillPercent);
    if (!outcome.filled) {
        outcome.message = settings.noFillMessage;
    }
    return outcome;
}

// The running order number breaks ties between events due at the same moment. An empty owner
// counts as expired, so its event is dropped.
void AdNetwork::Post(std::weak_ptr<void> owner, double delay, std::function<void()> event) {
    posted.push_back({Now() + std::max(0.0, delay), ++postOrder, std::move(owner), std::move(event)});
}

void AdNetwork::Trace(std::string_view what, nlohmann::json fields) const {
    if (TraceLog* trace = world.services.Get<TraceLog>()) {
        fields["what"] = what;
        trace->Emit(world.time.time, "ad", fields);
    }
}

double AdNetwork::Now() const {
    return world.time.unscaledTime;
}

glm::vec2 AdNetwork::WindowSize() const {
    const UiSystem* ui = UiSystem::Of(world);
    return ui ? ui->WindowSize() : glm::vec2(1080.0f, 1920.0f);
}

float AdNetwork::Density() const {
    const glm::vec2 window = WindowSize();
    return std::min(window.x, window.y) / std::max(1.0f, settings.shortSideUnits);
}

// In a 1920x1080 window with 360 short-side units the density is 3. A 320x50 banner becomes
// 960x150, but one 728 units wide would need 2184 pixels, so its scale falls to about 2.64.
glm::vec2 AdNetwork::BannerPixels(glm::vec2 units, glm::vec2 window, float density) {
    const float scale = units.x > 0.0f ? std::min(density, window.x / units.x) : density;
    return glm::floor(units * std::max(scale, 0.0f));
}

void AdNetwork::BeforeUpdate(World& /*world*/) {
    const double now = Now();
    // Events posted by these run on a later frame: each frame delivers what was due at its start.
    std::vector<Posted> due;
    // Due events leave the queue before any of them runs, because an event may call Post and so
    // reallocate `posted`.
    auto split =
        std::stable_partition(posted.begin(), posted.end(), [now](const Posted& p) { return p.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(posted.end()));
    posted.erase(split, posted.end());
    std::sort(due.begin(), due.end(), [](const Posted& a, const Posted& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Posted& p : due) {
        // Checked just before each call, so an event that destroys the owner of a later one in
        // this batch also cancels that one.
        if (!p.owner.expired()) {
            p.event();
        }
    }
    overlay.Update(now, WindowSize(), Density(), settings);
}

}  // namespace engine
