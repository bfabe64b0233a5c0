#include "engine/render/QualityGovernor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::QualityGovernor;

QualityGovernor::Settings Quick() {
    QualityGovernor::Settings s;
    s.budgetSeconds = 0.016;
    s.warmupFrames = 4;
    s.windowFrames = 5;
    return s;
}

// Feeds `frames` frames of `seconds` each; returns the levels after every change.
std::vector<int> Feed(QualityGovernor& governor, double seconds, int frames) {
    std::vector<int> changes;
    for (int i = 0; i < frames; ++i) {
        if (governor.AddFrame(seconds)) {
            changes.push_back(governor.Level());
        }
    }
    return changes;
}

TEST(QualityGovernor, StepsDownPerSlowWindowToTheCheapest) {
    struct Case {
        double seconds;
        std::vector<int> levels;
    };
    // Over budget: one level a window; over twice the budget: two at a time.
    for (const Case& c : {Case{0.025, {1, 2, 3}}, Case{0.040, {2, 3}}, Case{0.5, {2, 3}}}) {
        QualityGovernor governor(4, Quick());
        EXPECT_TRUE(Feed(governor, 0.5, 4).empty()) << "the warm-up decides nothing";
        EXPECT_EQ(Feed(governor, c.seconds, 200), c.levels) << c.seconds;
        EXPECT_EQ(governor.Level(), 3);
    }
}

TEST(QualityGovernor, KeepsALevelThatFitsTheBudget) {
    struct Case {
        double seconds;
        int level;
    };
    // Under budget, within its tolerance and well under it (with nothing better to go to).
    for (const Case& c : {Case{0.010, 0}, Case{0.0170, 0}, Case{0.002, 0}}) {
        QualityGovernor governor(4, Quick());
        EXPECT_TRUE(Feed(governor, c.seconds, 200).empty()) << c.seconds;
        EXPECT_EQ(governor.Level(), c.level);
    }
}

TEST(QualityGovernor, MedianIgnoresSingleSpikes) {
    QualityGovernor governor(4, Quick());
    Feed(governor, 0.010, 4);
    for (int i = 0; i < 100; ++i) {
        // One hitch in every five frames (a loaded level, a collected garbage) is not the pace.
        EXPECT_FALSE(governor.AddFrame(i % 5 == 0 ? 0.2 : 0.010));
    }
    EXPECT_EQ(governor.Level(), 0);
}

TEST(QualityGovernor, ClimbsBackWhenFastButNeverToALevelItLeft) {
    QualityGovernor governor(4, Quick());
    Feed(governor, 0.010, 4);
    // One window decides; after a change a couple of settling frames do not count.
    EXPECT_EQ(Feed(governor, 0.025, 5), (std::vector<int>{1}));
    EXPECT_EQ(Feed(governor, 0.025, 7), (std::vector<int>{2}));
    EXPECT_TRUE(Feed(governor, 0.004, 100).empty()) << "level 1 was too slow once: no flicker";
    EXPECT_EQ(governor.Level(), 2);
}

TEST(QualityGovernor, ClimbsToLevelsItNeverLeft) {
    QualityGovernor governor(4, Quick());
    Feed(governor, 0.010, 4);
    EXPECT_EQ(Feed(governor, 0.040, 5), (std::vector<int>{2})) << "level 1 skipped, never measured";
    EXPECT_EQ(Feed(governor, 0.004, 7), (std::vector<int>{1})) << "well under half the budget: try better";
    EXPECT_TRUE(Feed(governor, 0.004, 100).empty()) << "not back to level 0, which was left";
    EXPECT_EQ(governor.Level(), 1);
}

TEST(QualityGovernor, StartsAtARememberedLevelAndStaysFreeToMove) {
    struct Case {
        int start;
        double seconds;
        std::vector<int> levels;
    };
    // Fast enough: climbs to the best level one window at a time; too slow: steps down from
    // where it started; a remembered level beyond the levels there are reads as the nearest.
    for (const Case& c : {Case{2, 0.004, {1, 0}}, Case{1, 0.025, {2, 3}}, Case{9, 0.004, {2, 1, 0}},
                          Case{-3, 0.025, {1, 2, 3}}}) {
        QualityGovernor governor(4, Quick(), c.start);
        EXPECT_EQ(governor.Level(), std::clamp(c.start, 0, 3));
        EXPECT_EQ(Feed(governor, c.seconds, 200), c.levels) << c.start;
    }
}

TEST(QualityGovernor, OneLevelNeverChanges) {
    QualityGovernor governor(1, Quick());
    EXPECT_TRUE(Feed(governor, 0.1, 100).empty());
    EXPECT_EQ(governor.Level(), 0);
}

}  // namespace
