#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

struct TextLine {
    std::string text;
    float width = 0.0f;
};

// Lines of a text broken to a width, measured in canvas units.
struct TextLayout {
    std::vector<TextLine> lines;
    float lineHeight = 0.0f;
    glm::vec2 size{0.0f};
};

}  // namespace engine
