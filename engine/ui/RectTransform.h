#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

// Placement of a UI element inside its parent's rect, in canvas units. The anchors are
// fractions of the parent rect; the pivot is a fraction of this rect; anchoredPosition moves the
// pivot from the anchor point and sizeDelta adds to the size spanned by the anchors.
// The object's Transform local scale scales the element (and its children) about its pivot.
class RectTransform final : public Component {
public:
    static void Describe(Schema<RectTransform>& s);

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // Stretches over the whole parent rect.
    void Stretch();
    // The rect in the parent's frame, canvas units, before any scale.
    UiRect LocalRect() const;
    // The rect in canvas units with every scale applied.
    UiRect CanvasRect() const;
    // The rect in window pixels (origin bottom-left) for the current window size.
    UiRect ScreenRect() const;
    Canvas* RootCanvas() const;

    // The pivot's position in the root canvas, canvas units (origin bottom-left, y up): the UI's
    // world position, shared by every element under one canvas whatever its parents.
    glm::vec2 WorldPosition() const;
    // Moves the element (through anchoredPosition) so that its pivot lands on a world position.
    void SetWorldPosition(const glm::vec2& position);

private:
    // A rect in some frame and the map from that frame to canvas units: p * scale + offset.
    struct Placement {
        UiRect rect;
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
    };
    // `root` is this element's root canvas, which is its parent's too unless it is the root: it
    // is looked up once per question, not again at every level up.
    Placement Place(const Canvas* root) const;
    UiRect CanvasRect(const Canvas* root) const;

    // The root canvas as of a state of the world's tree (World::HierarchyChanges): parents,
    // components and their destruction all move it, and nothing else changes the answer.
    mutable Canvas* rootCanvas = nullptr;
    mutable uint64_t rootCanvasAt = 0;
    mutable bool rootCanvasKnown = false;
};

}  // namespace engine
