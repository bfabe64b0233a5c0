/*
 * Works out the drawn colour afresh on each call, so tint and group fades need no change notice.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color Graphic::DrawColor() const {
    Color c = color * tint;
    c.a *= CanvasGroup::AlphaAt(GetGameObject());
    return c;
}

RectTransform* Graphic::Rect() const {
    return GetComponent<RectTransform>();
}

}  // namespace engine
