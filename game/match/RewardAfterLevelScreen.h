#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

// After a level, won or lost: continue goes back to the menu and resets the arena.
class RewardAfterLevelScreen : public engine::Component {
public:
    static void Describe(engine::Schema<RewardAfterLevelScreen>& s);

    engine::Handle<engine::Button> buttonContinue;

    void ButtonContinue();

    void Start() override;
};
