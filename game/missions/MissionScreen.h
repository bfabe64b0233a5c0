#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

// The missions page: the list, the strip with its chest, and the way back to the menu.
class MissionScreen : public engine::Component {
public:
    static void Describe(engine::Schema<MissionScreen>& s);

    engine::Handle<engine::Button> buttonBack;

    void ButtonBack();

    void Start() override;
};
