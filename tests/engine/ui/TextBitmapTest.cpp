#include "engine/ui/TextBitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/FontCache.h"

namespace engine {
namespace {

TEST(TextBitmapTest, OutlineRingsTheGlyphsAtItsRadius) {
    struct Case {
        float outline;
        int pad;
    };
    // One lit pixel in the middle of a 9 x 9 coverage image.
    std::vector<uint8_t> coverage(81, 0);
    coverage[4 * 9 + 4] = 255;
    for (const Case c : {Case{0.0f, 0}, Case{0.4f, 0}, Case{1.0f, 1}, Case{3.0f, 3}}) {
        SCOPED_TRACE(c.outline);
        const TextBitmap b = TextBitmap::FromCoverage(coverage, 9, 9, c.outline);
        ASSERT_EQ(b.pad, c.pad);
        ASSERT_EQ(b.width, 9 + 2 * c.pad);
        ASSERT_EQ(b.height, 9 + 2 * c.pad);
        const int centre = 4 + c.pad;
        EXPECT_EQ(b.Glyph(centre, centre), 255);
        int glyphPixels = 0;
        int outlinePixels = 0;
        for (int y = 0; y < b.height; ++y) {
            for (int x = 0; x < b.width; ++x) {
                glyphPixels += b.Glyph(x, y) > 0;
                outlinePixels += b.Outline(x, y) > 0;
            }
        }
        EXPECT_EQ(glyphPixels, 1);
        if (c.pad == 0) {
            EXPECT_EQ(outlinePixels, 0);
            continue;
        }
        // The stamps land on the circle: left, right, above and below the glyph at the radius,
        // the room reaching just that far.
        for (auto [dx, dy] :
             {std::pair{c.pad, 0}, std::pair{-c.pad, 0}, std::pair{0, c.pad}, std::pair{0, -c.pad}}) {
            EXPECT_EQ(b.Outline(centre + dx, centre + dy), 255) << dx << "," << dy;
        }
        EXPECT_EQ(b.Outline(centre, centre), 0) << "no stamp sits on the glyph itself";
        EXPECT_LE(outlinePixels, 12);
    }
}

TEST(TextBitmapTest, OverlappingStampsAddUpLikeLayersOfPaint) {
    // A half-covered pixel seen by two stamps shows 1 - (1/2)(1/2) of the outline.
    std::vector<uint8_t> coverage(3 * 1, 0);
    coverage[1] = 128;
    const TextBitmap b = TextBitmap::FromCoverage(coverage, 3, 1, 1.0f);
    // At a one-pixel radius two of the stamps round to the pixel beside it.
    EXPECT_NEAR(b.Outline(b.pad + 2, b.pad), 255 * (1.0 - 0.5 * 0.5), 3);
}

TEST(TextBitmapTest, BakesALineInTheUiFace) {
    TTF_Font* font = FontCache::Get(true, 32);
    ASSERT_NE(font, nullptr);
    const TextBitmap plain = TextBitmap::Bake(font, "Привет", 0.0f);
    const TextBitmap outlined = TextBitmap::Bake(font, "Привет", 2.0f);
    ASSERT_GT(plain.width, 32);
    EXPECT_EQ(outlined.width, plain.width + 2 * outlined.pad);
    EXPECT_EQ(outlined.pad, 2);
    // The same glyphs, moved in by the room.
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            ASSERT_EQ(outlined.Glyph(x + 2, y + 2), plain.Glyph(x, y));
        }
    }
    EXPECT_EQ(TextBitmap::Bake(font, "", 2.0f).width, 0);
    EXPECT_EQ(TextBitmap::Bake(nullptr, "x", 0.0f).width, 0);
}

}  // namespace
}  // namespace engine
