#include "engine/ui/FontCache.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

int LineSkipAt(int pixelSize) {
    TTF_Font* font = FontCache::Get(true, pixelSize);
    return font ? TTF_FontLineSkip(font) : -1;
}

// A text scaled on screen asks for every size it passes through; the faces it leaves behind must
// not pile up, and a size closed to make room opens again as good as new.
TEST(FontCacheTest, SizesPassedThroughDoNotPileUpAndComeBackWhole) {
    const int skip40 = LineSkipAt(40);
    ASSERT_GT(skip40, 0) << "no UI font installed";
    for (int size = 1; size <= 300; ++size) {
        ASSERT_NE(FontCache::Get(size % 2 == 0, size), nullptr) << size;
        ASSERT_LE(FontCache::OpenCount(), FontCache::kOpenSizes) << size;
    }
    EXPECT_EQ(LineSkipAt(40), skip40);
}

// The sizes in steady use stay open however many others come and go between their uses.
TEST(FontCacheTest, SizesInSteadyUseStayOpen) {
    TTF_Font* const steady = FontCache::Get(false, 33);
    ASSERT_NE(steady, nullptr);
    for (int size = 400; size < 400 + 4 * static_cast<int>(FontCache::kOpenSizes); ++size) {
        FontCache::Get(true, size);
        ASSERT_EQ(FontCache::Get(false, 33), steady) << "closed while in use, at " << size;
    }
}

// The language's family is the face Get opens: the Cyrillic one and the rounded one are kept
// apart in the cache, so switching never hands out a face of the other family at the same size.
TEST(FontCacheTest, EachFamilyOpensItsOwnFace) {
    const FontCache::Family before = FontCache::CurrentFamily();
    const std::string& rounded = FontCache::FacePath(FontCache::Family::Rounded, true);
    const std::string& sturdy = FontCache::FacePath(FontCache::Family::Sturdy, true);
    ASSERT_FALSE(rounded.empty()) << "no UI font installed";
    ASSERT_FALSE(sturdy.empty()) << "no UI font installed";
    FontCache::SetFamily(FontCache::Family::Rounded);
    TTF_Font* const latin = FontCache::Get(true, 41);
    FontCache::SetFamily(FontCache::Family::Sturdy);
    TTF_Font* const cyrillic = FontCache::Get(true, 41);
    EXPECT_EQ(FontCache::FacePath(true), sturdy);
    if (rounded != sturdy) {
        ASSERT_NE(latin, nullptr);
        ASSERT_NE(cyrillic, nullptr);
        EXPECT_NE(latin, cyrillic);
        EXPECT_STRNE(TTF_FontFaceFamilyName(latin), TTF_FontFaceFamilyName(cyrillic));
    }
    FontCache::SetFamily(before);
}

}  // namespace
}  // namespace engine
