/*
 * Checks how the text component measures, breaks, aligns and shrinks its lines, without drawing
 * anything. A Text on its own is enough where the test hands in the width or rect itself. The
 * shrinking test hangs it on an object with a RectTransform instead, because FittedFontSize and
 * the Layout call without a width take their room from there. The widths to wrap at come from
 * Measure, so layout and measuring are held to the same figures.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Puts back the one space that a wrap takes out at each break, so the result can be compared with
// the source text.
std::string Joined(const TextLayout& layout) {
    std::string out;
    for (const TextLine& line : layout.lines) {
        out += (out.empty() ? "" : " ") + line.text;
    }
    return out;
}

TEST(TextTest, MeasuresCyrillicAndLatin) {
    Text text;
    text.fontSize = 48;
    const float cyrillic = text.Measure("Привет");
    EXPECT_GT(cyrillic, 100.0f);
    // Six letters, each narrower on average than the font size, although they take twelve bytes in
    // UTF-8.
    EXPECT_LT(cyrillic, 48.0f * 6);
    EXPECT_GT(text.Measure("Привет, мир"), cyrillic);
    text.bold = true;
    EXPECT_GT(text.Measure("Привет"), cyrillic);
    const float bold48 = text.Measure("Привет");
    text.fontSize = 96;
    EXPECT_NEAR(text.Measure("Привет"), 2.0f * bold48, 4.0f);
}

TEST(TextTest, WrapsAtWordsWithinTheWidth) {
    struct Case {
        std::string text;
        size_t expectedLines;
    };
    Text probe;
    probe.fontSize = 40;
    // One unit of slack lets the phrase fit on a line but leaves no room for another word, so
    // "tap" has to start a third line.
    const float width = probe.Measure("Уровень пройден") + 1.0f;
    const Case cases[] = {
        {"Уровень пройден", 1},
        {"Уровень пройден Уровень пройден", 2},
        {"Level complete Уровень пройден tap", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text text;
        text.fontSize = 40;
        text.text = c.text;
        const TextLayout layout = text.Layout(width);
        ASSERT_EQ(layout.lines.size(), c.expectedLines);
        EXPECT_EQ(Joined(layout), c.text);
        for (const TextLine& line : layout.lines) {
            EXPECT_LE(line.width, width);
            EXPECT_FLOAT_EQ(line.width, text.Measure(line.text));
        }
        EXPECT_GT(layout.lineHeight, 40.0f);
        EXPECT_FLOAT_EQ(layout.size.y, layout.lineHeight * static_cast<float>(c.expectedLines));
    }
}

TEST(TextTest, LongWordBreaksBetweenCharactersAndNoWrapKeepsOneLine) {
    Text text;
    text.fontSize = 40;
    text.text = "Достопримечательность";
    // Exactly five letters wide, so the first line must take five and the 21-letter word needs
    // more than two lines.
    const float width = text.Measure("Досто");
    const TextLayout wrapped = text.Layout(width);
    ASSERT_GT(wrapped.lines.size(), 2u);
    std::string rejoined;
    for (const TextLine& line : wrapped.lines) {
        EXPECT_LE(line.width, width);
        // Joined without a space, since a break inside a word removes nothing.
        rejoined += line.text;
    }
    EXPECT_EQ(rejoined, text.text);
    // Counted in characters, not bytes: these five letters are ten bytes long.
    EXPECT_EQ(InputField::CodePointCount(wrapped.lines.front().text), 5u);

    text.wrap = false;
    EXPECT_EQ(text.Layout(width).lines.size(), 1u);
    // With wrapping off the width no longer breaks lines, but a newline in the text still does.
    text.text = "one\ntwo";
    EXPECT_EQ(text.Layout(width).lines.size(), 2u);
}

TEST(TextTest, AlignmentPlacesLinesInTheRect) {
    Text text;
    text.fontSize = 40;
    text.text = "42";
    const UiRect rect{{100, 100}, {400, 200}};
    const TextLayout layout = text.Layout(rect.size.x);
    const float w = layout.lines[0].width;
    struct Case {
        EnHorizontalAlign h;
        EnVerticalAlign v;
        glm::vec2 origin;
    };
    // Y points up, so the rect's top is 300 and its right edge 500, and the origin is the line's
    // top left corner. A block 50 high in the middle would start at 300 - (200 - 50) / 2 = 225.
    const Case cases[] = {
        {LEFT, TOP, {100, 300}},
        {CENTER, MIDDLE, {100 + (400 - w) / 2, 300 - (200 - layout.size.y) / 2}},
        {RIGHT, BOTTOM, {500 - w, 100 + layout.size.y}},
    };
    for (const Case& c : cases) {
        text.horizontalAlign = c.h;
        text.verticalAlign = c.v;
        const glm::vec2 o = text.LineOrigin(layout, 0, rect);
        EXPECT_NEAR(o.x, c.origin.x, 0.01f);
        EXPECT_NEAR(o.y, c.origin.y, 0.01f);
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(TextTest, ShrinksToFitItsRectButNeverBelowItsSmallestSize) {
    struct Case {
        const char* text;
        float width;
        bool shrinks;
    };
    const Case cases[] = {
        {"OK", 600.0f, false},
        {"ПРОДОЛЖИТЬ", 360.0f, true},
        {"Конфиденциальность", 200.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        World world;
        GameObject* o = world.CreateObject("Label");
        auto* rect = o->AddComponent<RectTransform>();
        rect->sizeDelta = {c.width, 120.0f};
        auto* text = o->AddComponent<Text>();
        text->text = c.text;
        text->fontSize = 68.0f;
        text->bold = true;
        // Without wrapping, a smaller font is the only way to fit the width.
        text->wrap = false;
        EXPECT_EQ(text->FittedFontSize(), 68.0f) << "only when asked to";
        text->shrinkToFit = true;
        text->minFontSize = 36.0f;
        const float fitted = text->FittedFontSize();
        EXPECT_EQ(fitted < 68.0f, c.shrinks);
        EXPECT_GE(fitted, 36.0f);
        const TextLayout layout = text->Layout();
        // At the smallest size the text may still be wider than its rect, so the width is checked
        // only above it.
        if (fitted > 36.0f) {
            EXPECT_LE(layout.size.x, c.width);
        }
        // The size in use is the one the layout was made at.
        Text probe;
        probe.bold = true;
        probe.fontSize = fitted;
        EXPECT_FLOAT_EQ(layout.lines.front().width, probe.Measure(c.text));
    }
}

}  // namespace
}  // namespace engine
