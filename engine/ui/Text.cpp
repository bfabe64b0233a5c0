/*
 * Breaks a string into measured lines and places them in a rect. LayoutAt does the breaking for a
 * given size and width, with MeasureAt supplying each width; FitsAt tries a layout against a box,
 * and FittedFontSize steps the size down until one fits. The parameterless Layout joins these for
 * the current rect, fitting first and then laying out at that size. Both it and the fitting keep
 * their last result in mutable members, so these const calls do write to the object.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/FontCache.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::Describe(Schema<Text>& s) {
    DescribeGraphic(s);
    s.Field("text", &Text::text);
    s.Field("fontSize", &Text::fontSize, FieldRange::AboveUpTo(0.0, 1000.0));
    s.Field("bold", &Text::bold);
    s.Field("horizontalAlign", &Text::horizontalAlign);
    s.Field("verticalAlign", &Text::verticalAlign);
    s.Field("wrap", &Text::wrap);
    s.Field("lineSpacing", &Text::lineSpacing, FieldRange::Between(0.0, 10.0));
    s.Field("outlineColor", &Text::outlineColor);
    s.Field("outlineWidth", &Text::outlineWidth, FieldRange::Between(0.0, 64.0));
    s.Field("shadowColor", &Text::shadowColor);
    s.Field("shadowOffset", &Text::shadowOffset, FieldRange::Coordinate());
    s.Field("shrinkToFit", &Text::shrinkToFit);
    s.Field("minFontSize", &Text::minFontSize, FieldRange::Between(1.0, 1000.0));
}

namespace {

// Length of a UTF-8 sequence from its first byte: 0xE2 shifted right by 4 is 0xE, so 3 bytes. A
// byte that cannot start a sequence counts as 1, which keeps a caller's loop moving through
// malformed text.
size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead >> 5) == 0x6) {
        return 2;
    }
    if ((lead >> 4) == 0xE) {
        return 3;
    }
    return (lead >> 3) == 0x1E ? 4 : 1;
}

}  // namespace

float Text::Measure(std::string_view line) const {
    return MeasureAt(fontSize, line);
}

float Text::MeasureAt(float size, std::string_view line) const {
    TTF_Font* font = FontCache::Get(bold, static_cast<int>(std::lround(size)));
    if (!font || line.empty()) {
        return 0.0f;
    }
    int w = 0;
    int h = 0;
    // SDL_ttf reads up to a terminating zero, which a string_view need not have.
    const std::string copy(line);
    if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) {
        return 0.0f;
    }
    // The font is opened at a whole size, so its width is scaled to the exact one: at size 24.4
    // the font is 24, and a measured 240 becomes 244.
    return static_cast<float>(w) * size / std::max(1.0f, std::round(size));
}

TextLayout Text::Layout(float width) const {
    return LayoutAt(fontSize, width);
}

TextLayout Text::LayoutAt(float size, float width) const {
    TextLayout layout;
    TTF_Font* font = FontCache::Get(bold, static_cast<int>(std::lround(size)));
    // The same correction from whole font size to exact size that MeasureAt makes, here for the
    // line height.
    const float unit = size / std::max(1.0f, std::round(size));
    layout.lineHeight = (font ? static_cast<float>(TTF_FontLineSkip(font)) * unit : size) * lineSpacing;
    auto measure = [&](std::string_view line) { return MeasureAt(size, line); };
    const bool wrapping = wrap && width > 0.0f;

    auto push = [&](std::string line) {
        // Measured before the string is moved from.
        const float w = measure(line);
        layout.lines.push_back({std::move(line), w});
    };
    // A word wider than the line is cut between code points.
    auto pushLongWord = [&](std::string_view word, std::string& current) {
        for (size_t i = 0; i < word.size();) {
            // Clamped so that a sequence cut short at the end of the word does not read past it.
            const size_t n = std::min(CodePointLength(static_cast<unsigned char>(word[i])), word.size() - i);
            const std::string candidate = current + std::string(word.substr(i, n));
            // A code point wider than the whole line still goes in when the line is empty; without
            // that test an empty line would be pushed before it.
            if (!current.empty() && measure(candidate) > width) {
                push(current);
                current = std::string(word.substr(i, n));
            } else {
                current = candidate;
            }
            i += n;
        }
    };

    size_t start = 0;
    // The bound is inclusive so that an empty text still gives one empty line, and "a" followed by
    // a newline gives two.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view paragraph(text.data() + start, end - start);
        if (!wrapping) {
            push(std::string(paragraph));
        } else {
            std::string current;
            size_t pos = 0;
            // Inclusive again: a trailing space yields a last empty word, which keeps the space.
            // Leading spaces vanish, because an empty current line takes the next word without a
            // separator.
            while (pos <= paragraph.size()) {
                size_t space = paragraph.find(' ', pos);
                if (space == std::string_view::npos) {
                    space = paragraph.size();
                }
                const std::string_view word = paragraph.substr(pos, space - pos);
                const std::string candidate =
                    current.empty() ? std::string(word) : current + " " + std::string(word);
                if (measure(candidate) <= width) {
                    current = candidate;
                } else {
                    if (!current.empty()) {
                        push(current);
                        current.clear();
                    }
                    if (measure(word) <= width) {
                        current = std::string(word);
                    } else {
                        // The last piece stays in current, so the following word can share its
                        // line.
                        pushLongWord(word, current);
                    }
                }
                pos = space + 1;
            }
            // Pushed even when empty, so a blank paragraph keeps its height.
            push(current);
        }
        start = end + 1;
    }
    for (const TextLine& line : layout.lines) {
        layout.size.x = std::max(layout.size.x, line.width);
    }
    layout.size.y = layout.lineHeight * static_cast<float>(layout.lines.size());
    return layout;
}

// The reference points at the cached member, so a later call that lays out again changes what it
// shows.
const TextLayout& Text::Layout() const {
    const RectTransform* rect = Rect();
    // Fitting comes first because the fitted size is part of the key: a new size forces new line
    // breaks.
    const float size = FittedFontSize();
    const float width = rect ? rect->LocalRect().size.x : 0.0f;
    if (laidOut.size != size || laidOut.width != width || laidOut.bold != bold || laidOut.wrap != wrap ||
        laidOut.lineSpacing != lineSpacing || laidOut.text != text) {
        layout = LayoutAt(size, width);
        laidOut = {text, size, width, bold, wrap, lineSpacing};
    }
    return layout;
}

bool Text::FitsAt(float size, const glm::vec2& box) const {
    if (wrap) {
        // A word cut between letters does not fit, even if the lines do.
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find_first_of(" \n", pos);
            if (end == std::string::npos) {
                end = text.size();
            }
            // The test skips empty runs between neighbouring separators.
            if (end > pos && MeasureAt(size, std::string_view(text).substr(pos, end - pos)) > box.x) {
                return false;
            }
            pos = end + 1;
        }
    }
    // Without wrapping, width 0 leaves the paragraphs whole, and the longest one must fit the box.
    const TextLayout layout = LayoutAt(size, wrap ? box.x : 0.0f);
    return layout.size.x <= box.x && layout.size.y <= box.y;
}

float Text::FittedFontSize() const {
    const RectTransform* rect = Rect();
    if (!shrinkToFit || !rect || text.empty()) {
        return fontSize;
    }
    const glm::vec2 box = rect->LocalRect().size;
    if (box == fittedBox && fontSize == fittedFrom && text == fittedText) {
        return fitted;
    }
    float size = fontSize;
    // Keeps a minimum above fontSize from enlarging the text: 20 with a minimum of 24 stays 20.
    const float smallest = std::min(minFontSize, fontSize);
    while (size > smallest && !FitsAt(size, box)) {
        // From 48 this tries 46, 44 and so on. The smallest size is accepted without a test, so
        // text may still overflow there.
        size = std::max(smallest, size - 2.0f);
    }
    fittedText = text;
    fittedBox = box;
    fittedFrom = fontSize;
    fitted = size;
    return size;
}

glm::vec2 Text::LineOrigin(const TextLayout& layout, size_t line, const UiRect& rect, float scale) const {
    // A line index past the end is treated as having no width.
    const float lineWidth = (line < layout.lines.size() ? layout.lines[line].width : 0.0f) * scale;
    const glm::vec2 size = layout.size * scale;
    const float lineHeight = layout.lineHeight * scale;
    float x = rect.min.x;
    if (horizontalAlign == CENTER) {
        x += (rect.size.x - lineWidth) * 0.5f;
    } else if (horizontalAlign == RIGHT) {
        x += rect.size.x - lineWidth;
    }
    float top = rect.Max().y;
    if (verticalAlign == MIDDLE) {
        // In a rect from y 0 to 100, two lines of height 20 take 40, so top is 100 - 30 = 70 and
        // the second line starts at 50.
        top -= (rect.size.y - size.y) * 0.5f;
    } else if (verticalAlign == BOTTOM) {
        top = rect.min.y + size.y;
    }
    return {x, top - lineHeight * static_cast<float>(line)};
}

}  // namespace engine
