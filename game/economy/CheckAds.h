#pragma once

#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

// On a video control: shows its normal look while a rewarded video is ready and its greyed
// look while none is, following CheckAdsController's broadcasts, and answers IsAvailable to the
// control's click handler.
class CheckAds : public engine::Component {
public:
    static void Describe(engine::Schema<CheckAds>& s);

    std::vector<engine::Handle<engine::GameObject>> availableObjects;
    std::vector<engine::Handle<engine::GameObject>> notAvailableObjects;

    bool IsAvailable() const { return available; }
    void UpdateState(bool _available);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    bool available = false;
    engine::ListenerId listener = 0;
};
