/*
 * Checks the text form of a date with a time of day, its arithmetic in seconds, and a clock set to
 * such a moment. The time of day is held as seconds since midnight, so the tests cover both ends
 * of that range and steps across midnight.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/Clock.h"

namespace engine {
namespace {

TEST(LocalDateTimeTest, TextReadsBackToTheSameMoment) {
    // A time with all parts set, the first second of a leap day, and the last second of a day,
    // 86399.
    const LocalDateTime moments[] = {
        {{2026, 12, 24}, 21 * 3600 + 8 * 60 + 58},
        {{2024, 2, 29}, 0},
        {{1999, 1, 1}, 86399},
    };
    for (const LocalDateTime& moment : moments) {
        const std::string text = moment.ToText();
        SCOPED_TRACE(text);
        EXPECT_EQ(LocalDateTime::Parse(text), moment);
    }
    // 3725 = 3600 + 2 * 60 + 5, and single digits are padded with a zero.
    EXPECT_EQ(LocalDateTime({{2026, 3, 5}, 3725}).ToText(), "2026-03-05 01:02:05");
}

TEST(LocalDateTimeTest, OtherCulturesAndBrokenTextsAreNotRead) {
    // Besides foreign formats these are near misses: a day February lacks, hour 24, minute 60, a T
    // as separator, no seconds, a leading space and a letter among the digits.
    for (const char* text : {"12/24/2026 9:08:58 PM", "24.12.2026 21:08:58", "2026-02-30 10:00:00",
                             "2026-12-24 24:00:00", "2026-12-24 21:60:00", "2026-12-24T21:08:58",
                             "2026-12-24 21:08", " 2026-12-24 21:08:58", "", "2026-1a-24 21:08:58"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LocalDateTime::Parse(text), std::nullopt);
    }
}

TEST(LocalDateTimeTest, SecondsBetweenMomentsCrossDaysAndRunBackwards) {
    // 30 seconds before midnight; the other moment is 30 seconds after, in the next year, so they
    // are 60 apart.
    const LocalDateTime evening{{2026, 12, 31}, 23 * 3600 + 59 * 60 + 30};
    const LocalDateTime morning{{2027, 1, 1}, 30};
    EXPECT_EQ(morning.SecondsSince(evening), 60);
    EXPECT_EQ(evening.SecondsSince(morning), -60);
    EXPECT_EQ(evening.Plus(60), morning);
    EXPECT_EQ(morning.Plus(-60), evening);
}

TEST(LocalDateTimeTest, ASetClockMovesOnBySecondsAndDays) {
    Clock clock;
    const LocalDateTime start{{2026, 12, 24}, 12 * 3600};
    clock.SetNow(start);
    clock.AdvanceSeconds(1000);
    EXPECT_EQ(clock.Now().SecondsSince(start), 1000);
    clock.AdvanceDays(1);
    // The day is added to the 1000 seconds already passed and does not reset them.
    EXPECT_EQ(clock.Now().SecondsSince(start), 86400 + 1000);
}

}  // namespace
}  // namespace engine
