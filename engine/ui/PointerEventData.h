#pragma once

#include <glm/glm.hpp>

namespace engine {

// What a UI element learns about the primary pointer, in window pixels (origin bottom-left).
struct PointerEventData {
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    // Movement since the previous drag event.
    glm::vec2 delta{0.0f};
    bool dragging = false;
};

}  // namespace engine
