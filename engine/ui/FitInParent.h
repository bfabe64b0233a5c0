#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/ui/ScreenRectMemo.h"

namespace engine {

// Keeps an element whole on any window shape: each frame it scales the element down (never up)
// so that its rect, plus `margin` canvas units on every side, fits its parent's rect. A window
// laid out for portrait then still shows all of itself in landscape.
class FitInParent : public Component {
public:
    static void Describe(Schema<FitInParent>& s);

    glm::vec2 margin{24.0f};

    // The scale it wants for the current parent rect (1 when the element already fits).
    float FittingScale() const;

    void LateUpdate() override;

private:
    // The two rects it compares, asked again every frame but rarely changed.
    mutable ScreenRectMemo own;
    mutable ScreenRectMemo room;
};

}  // namespace engine
