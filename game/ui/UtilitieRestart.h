#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

// A restart button: a press reloads the running scene; objects kept across loads stay.
class UtilitieRestart : public engine::Component {
public:
    static void Describe(engine::Schema<UtilitieRestart>& s);

    engine::Handle<engine::Button> buttonRestart;  // the button on this object, taken at start

    void Restart();

    void Start() override;
};
