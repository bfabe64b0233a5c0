#include "engine/ui/FontCache.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
