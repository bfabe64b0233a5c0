/*
 * Checks that vibration cues are recorded without a device, and are also written as JSON lines
 * when the world has a trace. A cue is a list of timings with one amplitude each, and the history
 * of cues is bounded while their count is not.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/World.h"
#include "engine/platform/TraceLog.h"

namespace {

TEST(Haptics, EveryCueIsRecordedAndTracedWhenTheWorldHasATrace) {
    // Declared before the world, so the stream outlives the trace log that writes to it.
    std::ostringstream text;
    engine::World world;
    world.services.Set(std::make_unique<engine::TraceLog>(text));
    engine::Haptics haptics;
    EXPECT_FALSE(haptics.HasDevice());
    // Before the first cue LastCue gives an empty cue, so callers need not check the count.
    EXPECT_TRUE(haptics.LastCue().timings.empty());

    haptics.Vibrate(50, 70);
    const std::array<int, 3> timings{20, 20, 20};
    const std::array<int, 4> amplitudes{40, 40, 40, 99};
    haptics.VibratePattern(timings, amplitudes);  // the extra amplitude has no timing

    ASSERT_EQ(haptics.CueCount(), 2u);
    EXPECT_EQ(haptics.Cues()[0].timings, std::vector<int>{50});
    EXPECT_EQ(haptics.Cues()[0].amplitudes, std::vector<int>{70});
    EXPECT_EQ(haptics.LastCue().timings, (std::vector<int>{20, 20, 20}));
    // Three timings meet four amplitudes: the pair is cut to the shorter length and 99 is dropped.
    EXPECT_EQ(haptics.LastCue().amplitudes, (std::vector<int>{40, 40, 40}));

    std::istringstream lines(text.str());
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const auto first = nlohmann::json::parse(line);
    EXPECT_EQ(first["event"], "haptic");
    EXPECT_EQ(first["timings"], nlohmann::json::array({50}));
    EXPECT_EQ(first["amplitudes"], nlohmann::json::array({70}));
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(nlohmann::json::parse(line)["timings"], nlohmann::json::array({20, 20, 20}));
}

TEST(Haptics, OpeningWithoutADeviceStillRecords) {
    // The result is an object even where no device can be opened, so callers can use it without a
    // special case.
    auto haptics = engine::Haptics::OpenDevice();
    ASSERT_TRUE(haptics);
    haptics->Vibrate(60, 120);
    EXPECT_EQ(haptics->CueCount(), 1u);
}

// A session buzzes for hours: the history keeps the latest cues only, the count keeps them all.
TEST(Haptics, TheHistoryKeepsTheLatestCuesOnly) {
    engine::Haptics haptics;
    const size_t played = engine::Haptics::kHistory + 40;
    // Each cue's duration is its number, starting at 1, which tells below which ones survived.
    for (size_t i = 0; i < played; ++i) {
        haptics.Vibrate(static_cast<int>(i + 1), 100);
    }
    EXPECT_EQ(haptics.CueCount(), played);
    ASSERT_EQ(haptics.Cues().size(), engine::Haptics::kHistory);
    // Forty more cues than fit were played, so 1 to 40 are gone and 41 is the oldest.
    EXPECT_EQ(haptics.Cues().front().timings, std::vector<int>{41});
    EXPECT_EQ(haptics.LastCue().timings, std::vector<int>{static_cast<int>(played)});
}

}  // namespace
