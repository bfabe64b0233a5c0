#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

// Polls the ads façade on a real-time period and broadcasts every change of rewarded-video
// availability to the video controls (CheckAds). One per scene.
class CheckAdsController : public engine::Component {
public:
    static void Describe(engine::Schema<CheckAdsController>& s);

    // Class-wide: one list per world, shared by every control of the run.
    static engine::Event<bool>* OnRewardAvailable();

    float checkTime = 1.5f;  // real seconds

    bool IsAvailable() const { return available; }

    void Start() override;

private:
    engine::Routine Poll();

    bool available = false;
};
