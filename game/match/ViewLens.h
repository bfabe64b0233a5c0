#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

// Sits on a camera viewpoint composed by hand (the shop's showcase, the box view) and says how
// its picture sits on a window wider than tall, where the screen's controls take other places
// than on a phone held upright: the camera's framing moves the picture by `wideShift`
// (normalised device units: x 0.5 moves it a quarter of the window to the right) and sees
// `wideZoom` times as wide and tall. An upright window shows the viewpoint as authored.
class ViewLens : public engine::Component {
public:
    static void Describe(engine::Schema<ViewLens>& s);

    glm::vec2 wideShift{0.0f};
    float wideZoom = 1.0f;
};
