/*
 * Turns the state of the ads façade into a broadcast of changes. Start takes the first reading,
 * then sets two triggers going, the façade's own news and a timer, and both end in Check. The
 * event sits in the world's services, so controls can subscribe before a controller has started.
 */
#include "game/economy/CheckAdsController.h"

#include <memory>

#include "engine/core/World.h"
#include "game/services/AdMob.h"

namespace {

struct RewardAvailability {
    engine::Event<bool> changed;
};

bool VideoReady() {
    const AdMob* ads = AdMob::Instance();
    return ads && ads->IsRewardedVideoAvailable();
}

}  // namespace

void CheckAdsController::Describe(engine::Schema<CheckAdsController>& s) {
    s.Field("checkTime", &CheckAdsController::checkTime);
}

engine::Event<bool>* CheckAdsController::OnRewardAvailable() {
    engine::World* world = engine::World::Current();
    if (!world) {
        return nullptr;
    }
    RewardAvailability* shared = world->services.Get<RewardAvailability>();
    if (!shared) {
        shared = world->services.Set(std::make_unique<RewardAvailability>());
    }
    return &shared->changed;
}

engine::Event<bool>* CheckAdsController::ExistingOnRewardAvailable(engine::World& world) {
    RewardAvailability* shared = world.services.Get<RewardAvailability>();
    return shared ? &shared->changed : nullptr;
}

void CheckAdsController::Start() {
    // This first reading is remembered without a broadcast; controls ask AdMob themselves when
    // they start.
    available = VideoReady();
    if (AdMob::Shared* shared = AdMob::SharedState()) {
        // The subscription is not given back in this class, so it holds a handle: once the
        // controller is gone, Get yields null and the news is ignored.
        const engine::Handle<CheckAdsController> self(this);
        shared->OnRewardedAvailabilityMayChange.Subscribe([self] {
            if (CheckAdsController* controller = self.Get()) {
                controller->Check();
            }
        });
    }
    StartRoutine(Poll());
}

void CheckAdsController::Check() {
    // Successive readings of false, true, true raise the event once, with true.
    if (VideoReady() != available) {
        available = VideoReady();
        if (engine::Event<bool>* event = OnRewardAvailable()) {
            event->Raise(available);
        }
    }
}

engine::Routine CheckAdsController::Poll() {
    for (;;) {
        // Real time: the poll goes on behind a pause window.
        co_await engine::Wait::RealSeconds(checkTime);
        Check();
    }
}
