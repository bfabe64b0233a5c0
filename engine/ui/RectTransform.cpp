/*
 * Computes where a UI element lies by walking up its parents, with no stored rects to invalidate.
 * Place returns the unscaled rect in the parent's frame plus the map from that frame to canvas
 * units, and the public queries apply that map, the element's own scale or the canvas factor as
 * they need. Only the root canvas pointer is cached.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Describe(Schema<RectTransform>& s) {
    s.Field("anchorMin", &RectTransform::anchorMin, FieldRange::Between(-10.0, 10.0));
    s.Field("anchorMax", &RectTransform::anchorMax, FieldRange::Between(-10.0, 10.0));
    s.Field("pivot", &RectTransform::pivot, FieldRange::Between(-10.0, 10.0));
    s.Field("anchoredPosition", &RectTransform::anchoredPosition, FieldRange::Between(-1e5, 1e5));
    s.Field("sizeDelta", &RectTransform::sizeDelta, FieldRange::Between(-1e5, 1e5));
}

// The pivot may keep its value: with no offset it cancels out, and the rect equals the parent's.
void RectTransform::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

Canvas* RectTransform::RootCanvas() const {
    const uint64_t tree = GetWorld().HierarchyChanges();
    // The flag is needed because null is a valid cached answer. The raw pointer is reused only
    // while the tree counter stands still.
    if (!rootCanvasKnown || rootCanvasAt != tree) {
        rootCanvas = Canvas::RootOf(GetGameObject());
        rootCanvasAt = tree;
        rootCanvasKnown = true;
    }
    return rootCanvas;
}

RectTransform::Placement RectTransform::Place(const Canvas* root) const {
    const GameObject& self = GetGameObject();
    // The root canvas covers the window whatever its own settings say.
    if (root && &root->GetGameObject() == &self) {
        return {UiRect{glm::vec2(0.0f), root->Size()}, glm::vec2(1.0f), glm::vec2(0.0f)};
    }
    Placement parent;
    const GameObject* parentObject = self.Parent();
    const RectTransform* parentRect = parentObject ? parentObject->GetComponent<RectTransform>() : nullptr;
    if (parentRect) {
        parent = parentRect->Place(root);
        // Children live in the parent's frame: the parent's scale about its pivot comes first.
        const glm::vec2 s(parentObject->GetTransform().LocalScale());
        // Scaling must leave the pivot in place: with pivot 540 and scale 2, the offset becomes
        // -540 and 540 * 2 - 540 is 540 again. The offset is updated first because it needs the
        // scale from before this level.
        const glm::vec2 pivotPoint = parent.rect.min + parent.rect.size * parentRect->pivot;
        parent.offset += parent.scale * (pivotPoint - pivotPoint * s);
        parent.scale *= s;
    } else {
        // A parent without a rect ends the walk, and the element is laid out against the whole
        // canvas.
        parent.rect = UiRect{glm::vec2(0.0f), root ? root->Size() : glm::vec2(1080.0f, 1920.0f)};
    }
    const glm::vec2 anchorLow = parent.rect.min + parent.rect.size * anchorMin;
    const glm::vec2 anchorHigh = parent.rect.min + parent.rect.size * anchorMax;
    // With anchors 0 and 1 in a parent 1080 wide, a sizeDelta of -40 gives 1040; with equal
    // anchors, sizeDelta is the size itself.
    const glm::vec2 size = anchorHigh - anchorLow + sizeDelta;
    const glm::vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    return {UiRect{pivotPoint - size * pivot, size}, parent.scale, parent.offset};
}

UiRect RectTransform::LocalRect() const {
    return Place(RootCanvas()).rect;
}

UiRect RectTransform::CanvasRect() const {
    return CanvasRect(RootCanvas());
}

UiRect RectTransform::CanvasRect(const Canvas* root) const {
    const Placement p = Place(root);
    glm::vec2 s(1.0f);
    if (!root || &root->GetGameObject() != &GetGameObject()) {
        s = glm::vec2(GetTransform().LocalScale());
    }
    const glm::vec2 pivotPoint = p.rect.min + p.rect.size * pivot;
    // Grows the rect about its pivot: min 490, size 100, pivot 540 and scale 2 give min 440 and
    // size 200.
    const glm::vec2 min = pivotPoint + (p.rect.min - pivotPoint) * s;
    return UiRect{min * p.scale + p.offset, p.rect.size * s * p.scale};
}

glm::vec2 RectTransform::WorldPosition() const {
    const Placement p = Place(RootCanvas());
    // The element's own scale is left out because the pivot does not move under it.
    return (p.rect.min + p.rect.size * pivot) * p.scale + p.offset;
}

void RectTransform::SetWorldPosition(const glm::vec2& position) {
    const Placement p = Place(RootCanvas());
    if (p.scale.x == 0.0f || p.scale.y == 0.0f) {
        return;  // a parent scaled to nothing has no position to move to
    }
    const glm::vec2 pivotNow = p.rect.min + p.rect.size * pivot;
    // Maps the target back into the parent's frame and adds the difference. With scale 2, offset
    // -540 and pivot 540, a target of 560 maps to 550, so the element moves by 10.
    anchoredPosition += (position - p.offset) / p.scale - pivotNow;
}

UiRect RectTransform::ScreenRect() const {
    const Canvas* root = RootCanvas();
    const UiRect r = CanvasRect(root);
    const float k = root ? root->ScaleFactor() : 1.0f;
    return UiRect{r.min * k, r.size * k};
}

}  // namespace engine
