/*
 * Reads the calendar from fixed values or the system clock, then adds the day and second offsets
 * on top. Date arithmetic goes through day counts from std::chrono, which settle month ends and
 * leap years, while the time of day is carried as plain seconds. The text form is written and
 * parsed here too, and parsing refuses whatever is not a real date and time.
 */
#include "engine/platform/Clock.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

std::chrono::sys_days ToDays(const LocalDate& date) {
    return std::chrono::sys_days(std::chrono::year(date.year) / std::chrono::month(date.month) /
                                 std::chrono::day(date.day));
}

LocalDate FromDays(std::chrono::sys_days days) {
    const std::chrono::year_month_day ymd(days);
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day())};
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

constexpr int64_t kSecondsPerDay = 86400;

// The digits are checked one by one because from_chars alone would accept a minus sign and would
// stop without an error at the first non-digit, so "-5" or "5x" would pass.
bool ReadNumber(std::string_view text, size_t at, size_t digits, int& out) {
    if (at + digits > text.size()) {
        return false;
    }
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return std::from_chars(text.data() + at, text.data() + at + digits, out).ec == std::errc();
}

}  // namespace

std::string LocalDateTime::ToText() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d", date.year, date.month, date.day,
                  secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
    return buffer;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
    // "YYYY-MM-DD HH:MM:SS", nothing more and nothing less.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, 0, 4, year) || !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day) ||
        !ReadNumber(text, 11, 2, hour) || !ReadNumber(text, 14, 2, minute) ||
        !ReadNumber(text, 17, 2, second)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day ymd(std::chrono::year(year),
                                          std::chrono::month(static_cast<unsigned>(month)),
                                          std::chrono::day(static_cast<unsigned>(day)));
    // ok() knows the month lengths, so 30 February is refused, and 29 February outside a leap
    // year.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return LocalDateTime{{year, static_cast<unsigned>(month), static_cast<unsigned>(day)},
                         hour * 3600 + minute * 60 + second};
}

// From 23:59:50 to 00:00:10 the next day: one day apart, 86400 + 10 - 86390 = 20.
int64_t LocalDateTime::SecondsSince(const LocalDateTime& earlier) const {
    const int64_t days = (ToDays(date) - ToDays(earlier.date)).count();
    return days * kSecondsPerDay + secondsOfDay - earlier.secondsOfDay;
}

LocalDateTime LocalDateTime::Plus(int64_t seconds) const {
    const int64_t total = secondsOfDay + seconds;
    int64_t days = total / kSecondsPerDay;
    int64_t rest = total % kSecondsPerDay;
    // Division rounds toward zero, so a negative rest borrows a day. Ten seconds past midnight
    // minus 20 gives total -10, days 0 and rest -10, which becomes 86390 on the day before,
    // 23:59:50.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    return {FromDays(ToDays(date) + std::chrono::days(days)), static_cast<int>(rest)};
}

// Counts days from 1 January and adds one: 1 March is 59 days on, so day 60, or 61 in a leap year.
int LocalDate::DayOfYear() const {
    const std::chrono::sys_days first(std::chrono::year(year) / std::chrono::January / 1);
    return static_cast<int>((ToDays(*this) - first).count()) + 1;
}

LocalDate Clock::Today() const {
    LocalDate today;
    if (fixedDate) {
        today = *fixedDate;
    } else {
        const std::tm local = LocalNow();
        // std::tm counts years from 1900 and months from 0.
        today = {local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                 static_cast<unsigned>(local.tm_mday)};
    }
    return dayOffset == 0 ? today : FromDays(ToDays(today) + std::chrono::days(dayOffset));
}

LocalDateTime Clock::Now() const {
    LocalDateTime now;
    if (fixedMoment) {
        now = *fixedMoment;
    } else if (fixedDate) {
        now = {*fixedDate, 0};
    } else {
        const std::tm local = LocalNow();
        now = {{local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                static_cast<unsigned>(local.tm_mday)},
               local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
    }
    return now.Plus(static_cast<int64_t>(dayOffset) * kSecondsPerDay + secondOffset);
}

int64_t Clock::UtcSeconds() const {
    int64_t base = 0;
    if (fixedUtc) {
        base = *fixedUtc;
    } else if (fixedMoment) {
        // A default LocalDateTime is 1970-01-01 00:00:00, so the difference is the epoch count; a
        // fixed 1970-01-02 00:00:10 gives 86410.
        base = fixedMoment->SecondsSince(LocalDateTime{});
    } else if (fixedDate) {
        base = LocalDateTime{*fixedDate, 0}.SecondsSince(LocalDateTime{});
    } else {
        base = static_cast<int64_t>(std::time(nullptr));
    }
    return base + static_cast<int64_t>(dayOffset) * kSecondsPerDay + secondOffset;
}

}  // namespace engine
