#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle, y up (canvas units or window pixels, origin bottom-left).
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(const glm::vec2& p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    // The overlap of two rects; empty (zero size) when they do not meet.
    UiRect Intersect(const UiRect& other) const {
        const glm::vec2 lo = glm::max(min, other.min);
        const glm::vec2 hi = glm::min(Max(), other.Max());
        return {lo, glm::max(hi - lo, glm::vec2(0.0f))};
    }
    bool operator==(const UiRect&) const = default;
};

}  // namespace engine
