#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/content/EnumNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum EnHorizontalAlign { LEFT, CENTER, RIGHT };
enum EnVerticalAlign { TOP, MIDDLE, BOTTOM };

template <>
struct EnumNames<EnHorizontalAlign> {
    static constexpr std::array<std::string_view, 3> names{"LEFT", "CENTER", "RIGHT"};
};
template <>
struct EnumNames<EnVerticalAlign> {
    static constexpr std::array<std::string_view, 3> names{"TOP", "MIDDLE", "BOTTOM"};
};

// UTF-8 text in DejaVu Sans, laid out in its rect: size in canvas units, alignment, and word
// wrapping at the rect's width. Labels do not catch the pointer unless asked to.
class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    static void Describe(Schema<Text>& s);

    std::string text;
    float fontSize = 48.0f;
    bool bold = false;
    EnHorizontalAlign horizontalAlign = CENTER;
    EnVerticalAlign verticalAlign = MIDDLE;
    bool wrap = true;
    float lineSpacing = 1.0f;

    // Lines for a given width (no wrapping when wrap is off or width <= 0).
    TextLayout Layout(float width) const;
    // Lines for the current rect.
    TextLayout Layout() const;
    // Width of a single line of this text's font, canvas units.
    float Measure(std::string_view line) const;
    // Top-left of each line inside `rect` (canvas units, y up) for a layout.
    glm::vec2 LineOrigin(const TextLayout& layout, size_t line, const UiRect& rect) const;
};

}  // namespace engine
