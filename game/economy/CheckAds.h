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
// look while none is, following CheckAdsController's broadcasts (heard while hidden too, and
// looked up afresh whenever shown), and answers IsAvailable to the control's click handler.
class CheckAds : public engine::Component {
public:
    static void Describe(engine::Schema<CheckAds>& s);

    std::vector<engine::Handle<engine::GameObject>> availableObjects;
    std::vector<engine::Handle<engine::GameObject>> notAvailableObjects;

    bool IsAvailable() const { return available; }
    void UpdateState(bool _available);
    // Raised after every UpdateState, for a control that draws its look itself (a shop cell).
    engine::Event<bool>& Changed() { return changed; }

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh();

    bool available = false;
    engine::Event<bool> changed;
    engine::ListenerId listener = 0;
};
