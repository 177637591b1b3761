#include "db/calendar.h"

#include <array>
#include <cstddef>
#include <limits>

namespace zyn {

namespace {

// Days of a common year before the 1st of each month.
constexpr std::array<std::int32_t, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                           181, 212, 243, 273, 304, 334};

// Counted, not real: the handheld's count has a leap day in every fourth year.
bool isCountedLeapYear(std::int64_t year) {
    return year % 4 == 0;
}

}  // namespace

bool isLeapYear(std::int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int32_t daysInMonth(std::int32_t month, std::int32_t year) {
    if (month < 1 || month > 12) return 0;
    if (month == 2) return isLeapYear(year) ? 29 : 28;
    const auto index = static_cast<std::size_t>(month);
    const std::int32_t next = index < 12 ? kDaysBeforeMonth[index] : 365;
    return next - kDaysBeforeMonth[index - 1];
}

bool isCalendarDate(std::int32_t month, std::int32_t day, std::int32_t year) {
    if (year < kFirstCalendarYear || year > kLastCalendarYear) return false;
    return day >= 1 && day <= daysInMonth(month, year);
}

bool isClockTime(std::int32_t hour, std::int32_t minute) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60;
}

std::int32_t dayNumber(std::int32_t month, std::int32_t day, std::int32_t year) {
    if (month < 1 || month > 12) return 0;
    if (year < kFirstCalendarYear) return 0;
    const std::int64_t yearsSince = static_cast<std::int64_t>(year) - kFirstCalendarYear;
    // The years before this one hold ceil(yearsSince / 4) counted leap days.
    std::int64_t result = 365 * yearsSince + (yearsSince + 3) / 4;
    result += kDaysBeforeMonth[static_cast<std::size_t>(month - 1)];
    if (month >= 3 && isCountedLeapYear(year)) result += 1;
    result += day;
    // Only years beyond five million leave the range; such a date cannot be placed.
    if (result > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(result);
}

CalendarDate calendarDate(std::int32_t dayNumber) {
    CalendarDate date;
    if (dayNumber < 1) return date;
    // Four-year cycles of 1461 days, each starting with a counted leap year as 1904 does.
    constexpr std::int32_t kCycleDays = 4 * 365 + 1;
    std::int32_t days = dayNumber - 1;
    date.year += 4 * (days / kCycleDays);
    days %= kCycleDays;
    const bool leap = days < 366;
    if (!leap) {
        days -= 366;
        date.year += 1 + days / 365;
        days %= 365;
    }
    // The last month whose first day is not after the day; from March on a leap year
    // has one day more before the month.
    const auto before = [&](std::int32_t month) {
        return kDaysBeforeMonth[static_cast<std::size_t>(month - 1)] + (leap && month >= 3 ? 1 : 0);
    };
    while (date.month < 12 && before(date.month + 1) <= days) ++date.month;
    date.day = days - before(date.month) + 1;
    return date;
}

std::int64_t gregorianDays(std::int64_t year, std::int64_t month, std::int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

}  // namespace zyn
