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

// UTF-8 text in the UI face, laid out in its rect: size in canvas units, alignment, and word
// wrapping at the rect's width. It may carry an outline and a drop shadow (drawn under it), and
// may shrink to fit its rect so that longer translations never overflow a button. Labels do not
// catch the pointer unless asked to.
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
    // Drawn around the glyphs when its alpha and width are above 0; width in canvas units.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth = 0.0f;
    // A copy of the text under it, moved by the offset (canvas units, y up); off while transparent.
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 shadowOffset{0.0f, -4.0f};
    // Steps the size down (to minFontSize at least) until every word fits the rect's width and
    // the lines fit its height.
    bool shrinkToFit = false;
    float minFontSize = 24.0f;

    // The size the text is drawn at: fontSize, or less when it shrinks to fit its rect.
    float FittedFontSize() const;

    // Lines for a given width (no wrapping when wrap is off or width <= 0), at fontSize.
    TextLayout Layout(float width) const;
    // Lines for the current rect, at the fitted size; kept while nothing it depends on changes,
    // since breaking lines measures every candidate and the UI is drawn every frame.
    const TextLayout& Layout() const;
    // Width of a single line at fontSize, canvas units.
    float Measure(std::string_view line) const;
    // Top-left of each line inside `rect` (canvas units, y up) for a layout; with a scale, the
    // layout is measured in units that many times smaller than the rect's (window pixels).
    glm::vec2 LineOrigin(const TextLayout& layout, size_t line, const UiRect& rect, float scale = 1.0f) const;

private:
    TextLayout LayoutAt(float size, float width) const;
    float MeasureAt(float size, std::string_view line) const;
    bool FitsAt(float size, const glm::vec2& box) const;

    // The last fitting, kept while the text, its size and its rect stay the same.
    mutable std::string fittedText;
    mutable glm::vec2 fittedBox{-1.0f};
    mutable float fittedFrom = -1.0f;
    mutable float fitted = 0.0f;

    struct LayoutInputs {
        std::string text;
        float size = -1.0f;
        float width = -1.0f;
        bool bold = false;
        bool wrap = false;
        float lineSpacing = 0.0f;
    };
    mutable LayoutInputs laidOut;
    mutable TextLayout layout;
};

}  // namespace engine
