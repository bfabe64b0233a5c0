#include "engine/platform/Clock.h"

#include <ctime>

namespace engine {

namespace {

std::chrono::sys_days ToDays(const LocalDate& date) {
    return std::chrono::sys_days(std::chrono::year(date.year) / std::chrono::month(date.month) /
                                 std::chrono::day(date.day));
}

LocalDate FromDays(std::chrono::sys_days days) {
    const std::chrono::year_month_day ymd(days);
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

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
        today = {local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday)};
    }
    return dayOffset == 0 ? today : FromDays(ToDays(today) + std::chrono::days(dayOffset));
}

int Clock::SecondsOfDay() const {
    if (fixedDate) {
        return 0;
    }
    const std::tm local = LocalNow();
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace engine
