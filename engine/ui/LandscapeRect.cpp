/*
 * Swaps the sibling RectTransform between the placement captured in Awake and the landscape one
 * held in the fields. Apply runs on enable and every late update, but writes only when the
 * window's orientation flips, so other code can move the rect in between; the next flip overwrites
 * such changes.
 */
#include "engine/ui/LandscapeRect.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LandscapeRect::Describe(Schema<LandscapeRect>& s) {
    s.Field("anchorMin", &LandscapeRect::anchorMin);
    s.Field("anchorMax", &LandscapeRect::anchorMax);
    s.Field("pivot", &LandscapeRect::pivot);
    s.Field("anchoredPosition", &LandscapeRect::anchoredPosition);
    s.Field("sizeDelta", &LandscapeRect::sizeDelta);
}

void LandscapeRect::Awake() {
    if (const RectTransform* rect = GetComponent<RectTransform>()) {
        portrait = {rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition, rect->sizeDelta};
        captured = true;
    }
}

void LandscapeRect::OnEnable() {
    Apply();
}

void LandscapeRect::LateUpdate() {
    Apply();
}

void LandscapeRect::Apply() {
    RectTransform* rect = GetComponent<RectTransform>();
    const Canvas* root = rect ? rect->RootCanvas() : nullptr;
    // Returning before the flag changes lets a later frame retry once a root canvas exists.
    if (!rect || !captured || !root) {
        return;
    }
    const glm::vec2 window = root->WindowSize();
    // A square window counts as portrait: 1920x1080 is wide, 1000x1000 is not.
    const bool wide = window.x > window.y;
    if (wide == landscape) {
        return;
    }
    landscape = wide;
    const Placement chosen =
        wide ? Placement{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta} : portrait;
    rect->anchorMin = chosen.anchorMin;
    rect->anchorMax = chosen.anchorMax;
    rect->pivot = chosen.pivot;
    rect->anchoredPosition = chosen.anchoredPosition;
    rect->sizeDelta = chosen.sizeDelta;
}

}  // namespace engine
