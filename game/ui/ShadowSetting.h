#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Light;
}

// Applies the player's stored shadow choice to the main light when the scene wakes (soft
// shadows, or none), so that a choice made in the settings window holds after a restart.
class ShadowSetting : public engine::Component {
public:
    static void Describe(engine::Schema<ShadowSetting>& s);

    engine::Handle<engine::Light> mainLight;  // the light on this object when empty

    void Apply();

    void Awake() override;
};
