#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class RectTransform;
class Transform;

// Remembers one element's ScreenRect() for a caller that asks every frame. The answer is reused
// while the hierarchy is as it was and every input along the element's chain of rects (anchors,
// pivot, position, size, scale, the root canvas's window and scaling) compares equal, so a
// tweened offset or scale anywhere up the chain is seen at once. A memo asked for LocalRect()
// instead remembers that, from the same inputs.
class ScreenRectMemo {
public:
    UiRect ScreenRect(const RectTransform& rect) { return Answer(rect, false); }
    UiRect LocalRect(const RectTransform& rect) { return Answer(rect, true); }

private:
    // What the placement reads of one rect of the chain, compared bit for bit: a change that
    // == would miss (a zero's sign) only costs a fresh answer.
    struct Inputs {
        glm::vec2 anchorMin{0.0f};
        glm::vec2 anchorMax{0.0f};
        glm::vec2 pivot{0.0f};
        glm::vec2 anchoredPosition{0.0f};
        glm::vec2 sizeDelta{0.0f};
        glm::vec3 scale{0.0f};
    };
    struct Link {
        const RectTransform* rect = nullptr;
        const Transform* transform = nullptr;
        Inputs taken;

        Inputs Now() const;
        bool Unchanged() const;
        void Take() { taken = Now(); }
    };
    struct CanvasInputs {
        glm::vec2 window{0.0f};
        glm::vec2 reference{0.0f};
        float match = 0.0f;

        bool operator==(const CanvasInputs&) const = default;
    };
    static CanvasInputs InputsOf(const Canvas* canvas);
    void Follow(const RectTransform& rect);
    UiRect Answer(const RectTransform& rect, bool local);

    const RectTransform* of = nullptr;
    bool ofLocal = false;  // which question the answer is for
    uint64_t hierarchy = 0;
    const Canvas* root = nullptr;
    std::vector<Link> chain;     // the element first, then its parents that have rects
    std::vector<Link> previous;  // the chain before the last follow, kept for its storage
    CanvasInputs canvas;
    UiRect answer;
};

}  // namespace engine
