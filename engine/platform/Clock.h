#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar date in local time.
struct LocalDate {
    int year = 1970;
    unsigned month = 1;  // 1..12
    unsigned day = 1;    // 1..31

    // 1 on 1 January, 365 or 366 on 31 December.
    int DayOfYear() const;
    bool operator==(const LocalDate&) const = default;
};

// A local date with the time of day, to the second. Stored as text in one culture-free form,
// "YYYY-MM-DD HH:MM:SS", so a change of the device's language or region never makes a stored
// moment unreadable.
struct LocalDateTime {
    LocalDate date;
    int secondsOfDay = 0;  // 0..86399

    std::string ToText() const;
    // Reads exactly the form ToText writes; anything else (another culture's text, a bad day or
    // time) gives nothing.
    static std::optional<LocalDateTime> Parse(std::string_view text);
    // Whole seconds from `earlier` to this moment; negative when `earlier` lies after it.
    int64_t SecondsSince(const LocalDateTime& earlier) const;
    // The moment `seconds` later (or earlier, when negative).
    LocalDateTime Plus(int64_t seconds) const;
    bool operator==(const LocalDateTime&) const = default;
};

// The local date and time of the running game. Game time and real time are the world's
// (World::time); the calendar comes from here, so a test can put the game on any date and a soak
// run can move it on by whole days. Without a set date it reads the system's local time.
class Clock {
public:
    // Today in local time, moved on by the day offset.
    LocalDate Today() const;
    // Today with the time of day, moved on by the day and second offsets. With a set moment it
    // reads that moment (plus offsets), so a test can send the game to the background for exactly
    // as long as it wants.
    LocalDateTime Now() const;
    // Seconds since 1970-01-01 00:00 UTC, moved on by the same offsets: what timers count from, as
    // it does not jump with time zones or daylight saving. Without a fixed UTC moment, a fixed
    // local moment or date has no zone and reads as that moment taken as UTC.
    int64_t UtcSeconds() const;

    // Fixes "today" (before the offset); nothing reads the system calendar any more.
    void SetToday(const LocalDate& date) { fixedDate = date; }
    // Whole days added to every date read (a run can span days of calendar).
    void SetDayOffset(int days) { dayOffset = days; }
    // Moves the calendar on by `days` (a run that lasts past midnight, a test stepping days).
    void AdvanceDays(int days) { dayOffset += days; }
    int DayOffset() const { return dayOffset; }
    // Fixes "now" (before the offsets).
    void SetNow(const LocalDateTime& moment) { fixedMoment = moment; }
    // Fixes the UTC "now" (before the offsets), which otherwise follows a fixed local moment.
    void SetUtcNow(int64_t secondsSinceEpoch) { fixedUtc = secondsSinceEpoch; }
    // Moves "now" on by whole seconds (time spent with the game closed, in a test or a soak).
    void AdvanceSeconds(int64_t seconds) { secondOffset += seconds; }

private:
    std::optional<LocalDate> fixedDate;
    std::optional<LocalDateTime> fixedMoment;
    std::optional<int64_t> fixedUtc;
    int dayOffset = 0;
    int64_t secondOffset = 0;
};

}  // namespace engine
