#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
class World;
}

// Polls the ads façade on a real-time period and broadcasts every change of rewarded-video
// availability to the video controls (CheckAds); the façade's own news of the video (loaded,
// opened, closed, failed) is looked at on the spot, so no control stays bright for a video that
// has gone nor grey for one that has come. One per scene.
class CheckAdsController : public engine::Component {
public:
    static void Describe(engine::Schema<CheckAdsController>& s);

    // Class-wide: one list per world, shared by every control of the run.
    static engine::Event<bool>* OnRewardAvailable();
    // The world's list if it has one, never made (for a control leaving).
    static engine::Event<bool>* ExistingOnRewardAvailable(engine::World& world);

    float checkTime = 1.5f;  // real seconds

    bool IsAvailable() const { return available; }

    void Start() override;

private:
    engine::Routine Poll();
    void Check();

    bool available = false;
};
