#include "engine/render/RenderQuality.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::RenderQuality;

// The governor only ever steps to the next level when a frame is too slow, so no level may cost
// more than the one before it in any respect.
TEST(RenderQuality, EveryLevelSpendsNoMoreThanTheOneBefore) {
    const auto levels = RenderQuality::Levels();
    ASSERT_GE(levels.size(), 2u);
    EXPECT_GT(levels.front().shadowMapSize, 0) << "the best level draws shadows";
    EXPECT_TRUE(levels.front().movingShadows) << "the best level draws every caster's shadow";
    for (size_t i = 1; i < levels.size(); ++i) {
        const RenderQuality& better = levels[i - 1];
        const RenderQuality& cheaper = levels[i];
        EXPECT_NE(better, cheaper) << "level " << i << " saves nothing";
        EXPECT_LE(cheaper.samples, better.samples) << i;
        EXPECT_LE(cheaper.edgeSmoothing, better.edgeSmoothing) << i;
        EXPECT_LE(cheaper.shadowMapSize, better.shadowMapSize) << i;
        EXPECT_LE(cheaper.shadowTaps, better.shadowTaps) << i;
        EXPECT_LE(cheaper.renderScale, better.renderScale) << i;
        EXPECT_LE(cheaper.movingShadows, better.movingShadows) << i;
        EXPECT_GT(cheaper.renderScale, 0.5f) << "level " << i << " would blur the field past reading";
    }
}

// A software driver keeps every shader build it makes, and each shadow filter is a build of the
// surface shader of its own: the levels share two filters, soft and hard, so that the governor's
// steps (best to second, or down from them) build no third.
TEST(RenderQuality, LevelsShareTwoShadowFilters) {
    std::set<int> filters;
    for (const RenderQuality& level : RenderQuality::Levels()) {
        filters.insert(level.shadowTaps);
    }
    EXPECT_LE(filters.size(), 2u);
    const auto levels = RenderQuality::Levels();
    EXPECT_EQ(levels[0].shadowTaps, levels[1].shadowTaps) << "the two best levels draw the same soft edge";
}

}  // namespace
