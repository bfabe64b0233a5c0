/*
 * Checks the day count of a LocalDate and how a Clock puts fixed moments and offsets together.
 * Setting a moment and setting an offset are independent, and readings combine the two.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

TEST(LocalDate, DayOfYearCountsLeapDays) {
    struct Case {
        engine::LocalDate date;
        int day;
    };
    // 1 March is day 31 + 29 + 1 = 61 in a leap year and 60 otherwise. 2100 is divisible by 100
    // but not by 400, so it has 365 days.
    for (const Case& c : {Case{{2024, 12, 31}, 366}, Case{{2023, 12, 31}, 365}, Case{{2024, 3, 1}, 61},
                          Case{{2023, 3, 1}, 60}, Case{{2025, 1, 1}, 1}, Case{{2100, 12, 31}, 365}}) {
        EXPECT_EQ(c.date.DayOfYear(), c.day) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}

TEST(Clock, TheDayOffsetMovesASetDateAcrossMonthsAndYears) {
    engine::Clock clock;
    clock.SetToday({2024, 12, 30});
    clock.SetDayOffset(2);
    EXPECT_EQ(clock.Today(), (engine::LocalDate{2025, 1, 1}));
    // Adds to the offset of 2. From 1 January 2025, 31 + 28 = 59 days lead to 1 March.
    clock.AdvanceDays(59);
    EXPECT_EQ(clock.Today(), (engine::LocalDate{2025, 3, 1}));
    // Replaces the offset of 61 instead of adding to it.
    clock.SetDayOffset(-1);
    EXPECT_EQ(clock.Today(), (engine::LocalDate{2024, 12, 29}));
}

TEST(Clock, WithoutASetDateItReadsAPlausibleLocalDate) {
    engine::Clock clock;
    const engine::LocalDate today = clock.Today();
    EXPECT_GE(today.year, 2020);
    EXPECT_GE(today.DayOfYear(), 1);
    EXPECT_LE(today.DayOfYear(), 366);
    // 366 days leave the current year from any date, even from 1 January of a leap year.
    clock.SetDayOffset(366);
    EXPECT_GT(clock.Today().year, today.year);
}

// UTC seconds: the system's when nothing is fixed, a fixed local moment taken as UTC, a fixed UTC
// moment over both, and every one moved on by the same offsets as the local time.
TEST(ClockUtc, FollowsTheFixedMomentsAndTheOffsets) {
    engine::Clock clock;
    const auto system = static_cast<int64_t>(std::time(nullptr));
    EXPECT_NEAR(static_cast<double>(clock.UtcSeconds()), static_cast<double>(system), 2.0);
    clock.SetNow({{1970, 1, 2}, 60});
    EXPECT_EQ(clock.UtcSeconds(), 86400 + 60);
    clock.AdvanceSeconds(40);
    clock.AdvanceDays(1);
    // The offsets add to the fixed moment: one more day, and 60 + 40 seconds.
    EXPECT_EQ(clock.UtcSeconds(), 2 * 86400 + 100);
    // Fixing UTC keeps the offsets already made and leaves the local time as it was.
    clock.SetUtcNow(1'000'000'000);
    EXPECT_EQ(clock.UtcSeconds(), 1'000'000'000 + 86400 + 40);
    EXPECT_EQ(clock.Now(), (engine::LocalDateTime{{1970, 1, 3}, 100}));
}

}  // namespace
