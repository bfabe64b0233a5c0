#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

// Shows an opened box's prize over the 3D model and pays it when collected.
class BoxRewardScreen : public engine::Component {
public:
    static void Describe(engine::Schema<BoxRewardScreen>& s);

    engine::Handle<engine::Button> buttonGet;

    void ButtonGet();

    void Start() override;
};
