#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

// A window's close button: a press runs closeEvent's listeners, plays "tap" and closes the top
// window (which is this window whenever it can be pressed). Escape (the phone's back key) does
// the same while the window it belongs to is on top and no transition runs.
class UtilitCloseWindow : public engine::Component {
public:
    static void Describe(engine::Schema<UtilitCloseWindow>& s);

    engine::Handle<engine::Button> buttonCloseWindow;
    engine::Event<> closeEvent;

    void Close();

    // Whether the window this belongs to (this object or one above it) is the top one.
    bool IsOnTop() const;

    void Start() override;
    void Update() override;
};
