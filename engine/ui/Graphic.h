#pragma once

#include "engine/content/Color.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// Something drawn in a UI rect (an image or a text): a colour and whether it catches the pointer.
class Graphic : public Component {
public:
    Color color{1.0f};
    bool raycastTarget = true;
    // Set by controls for their pressed look; multiplies the colour when drawn.
    Color tint{1.0f};

    // Colour as drawn: tinted and faded by the canvas groups above.
    Color DrawColor() const;
    RectTransform* Rect() const;

protected:
    template <class T>
    static void DescribeGraphic(Schema<T>& s) {
        s.Field("color", &Graphic::color, FieldRange::Unit());
        s.Field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace engine
