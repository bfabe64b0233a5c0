/*
 * Converts the window's pixels into canvas units and answers which canvas governs an object or
 * covers the scene. Size divides the window by ScaleFactor, which gets its value from
 * ScaleFactorFor and reuses it until the window, reference resolution or match setting changes.
 * Without a UiSystem the reference resolution stands in for the window, giving a scale of 1.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SameBits.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Describe(Schema<Canvas>& s) {
    s.Field("referenceResolution", &Canvas::referenceResolution, FieldRange::AboveUpTo(0.0, 1e5));
    s.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, FieldRange::Unit());
    s.Field("sortOrder", &Canvas::sortOrder, FieldRange::Between(-100000.0, 100000.0));
    s.Field("coversScreen", &Canvas::coversScreen);
}

glm::vec2 Canvas::WindowSize() const {
    if (const UiSystem* ui = UiSystem::Of(GetWorld())) {
        return ui->WindowSize();
    }
    return referenceResolution;
}

float Canvas::ScaleFactorFor(const glm::vec2& window, const glm::vec2& reference, float match) {
    if (window.x <= 0.0f || window.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
        // Keeps log2 away from zero or negative ratios and gives Size a usable divisor.
        return 1.0f;
    }
    const float t = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(window.x / reference.x);
    const float logHeight = std::log2(window.y / reference.y);
    // Blending logs treats doubling and halving as equal steps: ratios 2 and 0.5 at match 0.5 give
    // logs 1 and -1, so 2^0 = 1, where a plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float Canvas::ScaleFactor() const {
    const glm::vec2 window = WindowSize();
    if (!scaleKnown || !SameBits(window, scaleWindow) || !SameBits(referenceResolution, scaleReference) ||
        !SameBits(matchWidthOrHeight, scaleMatch)) {
        scale = ScaleFactorFor(window, referenceResolution, matchWidthOrHeight);
        scaleWindow = window;
        scaleReference = referenceResolution;
        scaleMatch = matchWidthOrHeight;
        scaleKnown = true;
    }
    return scale;
}

glm::vec2 Canvas::Size() const {
    return WindowSize() / ScaleFactor();
}

Canvas* Canvas::RootOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (Canvas* c = o->GetComponent<Canvas>()) {
            // No early exit: each canvas higher up replaces the one below, so the outermost wins.
            found = c;
        }
    }
    return found;
}

std::optional<int> Canvas::CoveringSortOrder(const World& world) {
    std::optional<int> top;
    for (const auto& root : world.Roots()) {
        // Covering canvases are roots of their own: only the top level is looked at.
        const Canvas* canvas = root->GetComponent<Canvas>();
        if (canvas && canvas->coversScreen && canvas->IsActiveAndEnabled() && !root->IsDestroying()) {
            // An empty result means no covering canvas, distinct from sort order 0 or a negative
            // one.
            top = top ? std::max(*top, canvas->sortOrder) : canvas->sortOrder;
        }
    }
    return top;
}

}  // namespace engine
