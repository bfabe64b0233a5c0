#pragma once

#include <optional>
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

// A scroll view: dragging anywhere inside it moves `content` (a child rect, usually wider than
// the view) and keeps it covering the view. Horizontal by default.
class ScrollRect final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    static void Describe(Schema<ScrollRect>& s);

    Handle<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    // What lies outside the view is neither drawn nor hit.
    bool clipContent = true;
    // With the pointer as it began or ended the drag (window pixels).
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onEndDrag;

    bool IsDragging() const { return dragging; }
    // The window-pixel rect that clips the children of `object`, given the clip `object` itself
    // is under: narrowed to the view when `object` is a clipping scroll view.
    static std::optional<UiRect> ClipForChildren(const GameObject& object,
                                                 const std::optional<UiRect>& inherited);
    // 0 with the content's left (bottom) edge at the view's, 1 at its right (top) edge.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(const glm::vec2& value);

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

private:
    // Moves the content by canvas units, then pulls it back inside the allowed range.
    void MoveContent(const glm::vec2& delta);

    bool dragging = false;
};

}  // namespace engine
