#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

// Marks a screen that sits on the shared background and names the picture it shows there.
class ScreenBackground : public engine::Component {
public:
    static void Describe(engine::Schema<ScreenBackground>& s);

    std::string sprite;  // a PNG under content/

    // The image on `background` shows this screen's picture.
    void SetBackground(engine::GameObject& background) const;
};
