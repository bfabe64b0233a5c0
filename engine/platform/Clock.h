#pragma once

#include <chrono>
#include <optional>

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

// The local date and time of the running game. Game time and real time are the world's
// (World::time); the calendar comes from here, so a test can put the game on any date and a soak
// run can move it on by whole days. Without a set date it reads the system's local time.
class Clock {
public:
    // Today in local time, moved on by the day offset.
    LocalDate Today() const;
    // The local time of day of the system clock, seconds since midnight (0 for a set date).
    int SecondsOfDay() const;

    // Fixes "today" (before the offset); nothing reads the system calendar any more.
    void SetToday(const LocalDate& date) { fixedDate = date; }
    // Whole days added to every date read (a run can span days of calendar).
    void SetDayOffset(int days) { dayOffset = days; }
    // Moves a set date, or the offset, one day on.
    void AdvanceDays(int days) { dayOffset += days; }
    int DayOffset() const { return dayOffset; }

private:
    std::optional<LocalDate> fixedDate;
    int dayOffset = 0;
};

}  // namespace engine
