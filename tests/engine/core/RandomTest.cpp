/*
 * Checks the seeded generator for repeatable draws, for the ends of its integer and float ranges,
 * and for an even spread over the unit disc. Seeds are fixed, so a failure can be repeated.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace engine {
namespace {

TEST(SeededRandom, SameSeedSameDraws) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // One draw may coincide by chance, so a difference is gathered over all 100.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(SeededRandom, IntegerRangeExcludesUpperEndAndCoversTheRest) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // The set drops duplicates, so five entries mean that -2, -1, 0, 1 and 2 all came up.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.Range(5, 5), 5);  // empty range gives its lower end
}

TEST(SeededRandom, FloatRangeIncludesBothEndsAndDiscIsUniform) {
    Random r(9);
    for (int i = 0; i < 2000; ++i) {
        const float v = r.Range(1.0f, 2.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.0f);
    }
    int inner = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = r.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        inner += glm::length(p) < 0.5f ? 1 : 0;
    }
    // A uniform disc puts a quarter of its points inside half the radius.
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.25, 0.02);
}

}  // namespace
}  // namespace engine
