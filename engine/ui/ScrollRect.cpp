/*
 * Slides a content rect behind a view and holds it within its limits. Drags and
 * SetNormalizedPosition both go through MoveContent, which applies the shift, measures the two
 * rects in canvas units and corrects any overshoot. NormalizedPosition reads the same geometry
 * back as a fraction per axis, 0 when the low edges meet.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollRect::Describe(Schema<ScrollRect>& s) {
    s.Field("content", &ScrollRect::content);
    s.Field("horizontal", &ScrollRect::horizontal);
    s.Field("vertical", &ScrollRect::vertical);
    s.Field("clipContent", &ScrollRect::clipContent);
}

namespace {

// The content's allowed offset range on one axis: its low edge between these, view-relative.
float Clamped(float contentMin, float contentSize, float viewMin, float viewSize) {
    // Content that fits is pinned to the view's low edge. This also keeps the bounds passed to
    // std::clamp in order.
    if (contentSize <= viewSize) {
        return viewMin;
    }
    // With a view from 0 to 100 and content 300 long, the low edge may lie from -200 to 0, so 20
    // becomes 0.
    return std::clamp(contentMin, viewMin + viewSize - contentSize, viewMin);
}

}  // namespace

void ScrollRect::MoveContent(const glm::vec2& delta) {
    RectTransform* c = content.Get();
    const RectTransform* view = GetComponent<RectTransform>();
    if (!c || !view) {
        return;
    }
    // An axis that is switched off gets neither the shift nor the correction below.
    glm::vec2 d(horizontal ? delta.x : 0.0f, vertical ? delta.y : 0.0f);
    c->anchoredPosition += d;
    const UiRect v = view->CanvasRect();
    const UiRect r = c->CanvasRect();
    glm::vec2 fix(0.0f);
    if (horizontal) {
        fix.x = Clamped(r.min.x, r.size.x, v.min.x, v.size.x) - r.min.x;
    }
    if (vertical) {
        fix.y = Clamped(r.min.y, r.size.y, v.min.y, v.size.y) - r.min.y;
    }
    c->anchoredPosition += fix;
}

std::optional<UiRect> ScrollRect::ClipForChildren(const GameObject& object,
                                                  const std::optional<UiRect>& inherited) {
    const ScrollRect* scroll = object.GetComponent<ScrollRect>();
    // A view that is not clipping passes the inherited clip on, and an empty optional means no
    // clip so far.
    if (!scroll || !scroll->clipContent || !scroll->IsActiveAndEnabled()) {
        return inherited;
    }
    const RectTransform* view = object.GetComponent<RectTransform>();
    if (!view) {
        return inherited;
    }
    const UiRect r = view->ScreenRect();
    return inherited ? inherited->Intersect(r) : r;
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    const RectTransform* c = content.Get();
    const RectTransform* view = GetComponent<RectTransform>();
    if (!c || !view) {
        return glm::vec2(0.0f);
    }
    const UiRect v = view->CanvasRect();
    const UiRect r = c->CanvasRect();
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float range = r.size[axis] - v.size[axis];
        // Content that fits reports 0, which avoids a division by zero. A low edge 50 below the
        // view's over a range of 200 gives 0.25.
        out[axis] = range > 0.0f ? std::clamp((v.min[axis] - r.min[axis]) / range, 0.0f, 1.0f) : 0.0f;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const glm::vec2& value) {
    RectTransform* c = content.Get();
    const RectTransform* view = GetComponent<RectTransform>();
    if (!c || !view) {
        return;
    }
    const UiRect v = view->CanvasRect();
    const UiRect r = c->CanvasRect();
    glm::vec2 delta(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float range = std::max(0.0f, r.size[axis] - v.size[axis]);
        // Inverts NormalizedPosition: 0.25 of a range of 200 puts the content's low edge 50 below
        // the view's.
        const float wantedMin = v.min[axis] - std::clamp(value[axis], 0.0f, 1.0f) * range;
        delta[axis] = wantedMin - r.min[axis];
    }
    MoveContent(delta);
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    dragging = true;
    onBeginDrag.Raise(data);
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    const Canvas* canvas = Canvas::RootOf(GetGameObject());
    const float k = canvas ? canvas->ScaleFactor() : 1.0f;
    // The delta is in window pixels and the content moves in canvas units: at a scale factor of 2,
    // 10 pixels move it by 5.
    MoveContent(data.delta / k);
}

void ScrollRect::OnEndDrag(const PointerEventData& data) {
    // The flag is cleared first, so it is already false while listeners run.
    dragging = false;
    onEndDrag.Raise(data);
}

}  // namespace engine
