#pragma once

// The calendar, in one place.
//
// Which days exist: the Gregorian calendar (a year divisible by 100 is a leap year only
// when 400 divides it too), from 1 January 1904, where the handheld's day count starts,
// to 31 December 9999, the last year an export can place. A record's date and a date
// typed on the command line are checked by the same rule.
//
// How days are counted: day 1 is 1 January 1904, and every fourth year is counted as a
// leap year, as the handheld counts. The two rules part only at 1 March 2100; day numbers
// are compared and turned back into dates, never shown, so an existing day keeps its
// order and its date.

#include <cstdint>

namespace zyn {

inline constexpr std::int32_t kFirstCalendarYear = 1904;
inline constexpr std::int32_t kLastCalendarYear = 9999;

bool isLeapYear(std::int32_t year);
// The days of the month (1 to 12) in that year; 0 for a month that does not exist.
std::int32_t daysInMonth(std::int32_t month, std::int32_t year);
// True for a day the calendar has.
bool isCalendarDate(std::int32_t month, std::int32_t day, std::int32_t year);
// True for a time of day the clock shows.
bool isClockTime(std::int32_t hour, std::int32_t minute);

// The day number of a date, counted as the handheld counts; 0 for a month outside 1 to
// 12, a year before 1904 or beyond what a day number holds.
std::int32_t dayNumber(std::int32_t month, std::int32_t day, std::int32_t year);

struct CalendarDate {
    std::int32_t year = kFirstCalendarYear;
    std::int32_t month = 1;
    std::int32_t day = 1;
};
// The date of a day number under the same count. Day numbers below 1 give 1 January 1904.
CalendarDate calendarDate(std::int32_t dayNumber);

// Days from 1 March of year 0 in the Gregorian calendar, for the difference between two
// readings of one moment (a local and a universal time).
std::int64_t gregorianDays(std::int64_t year, std::int64_t month, std::int64_t day);

}  // namespace zyn
