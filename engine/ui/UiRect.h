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
    bool operator==(const UiRect&) const = default;
};

}  // namespace engine
