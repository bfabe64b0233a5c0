#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

// Keeps the screen on while the game runs.
class DontSleepMode : public engine::Component {
public:
    static void Describe(engine::Schema<DontSleepMode>&) {}
    void Start() override;
};
