#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// The plain rating window of the other phone platform: its rate button only records that the
// player has rated.
class IosRateWindow : public engine::Component {
public:
    static void Describe(engine::Schema<IosRateWindow>& s);

    engine::Handle<engine::Button> buttonRate;
    engine::Handle<engine::GameObject> settingsWindow;

    void ButtonRate();

    void Start() override;
};
