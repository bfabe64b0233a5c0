#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

// A window's close button: a press runs closeEvent's listeners, plays "tap" and closes the top
// window (which is this window whenever it can be pressed).
class UtilitCloseWindow : public engine::Component {
public:
    static void Describe(engine::Schema<UtilitCloseWindow>& s);

    engine::Handle<engine::Button> buttonCloseWindow;
    engine::Event<> closeEvent;

    void Close();

    void Start() override;
};
