#include "db/calendar.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace zyn {
namespace {

struct ExistingDayCase {
    std::int32_t month;
    std::int32_t day;
    std::int32_t year;
    bool exists;
};

TEST(Calendar, ADayExistsWhenTheGregorianCalendarHasItFrom1904To9999) {
    const ExistingDayCase cases[] = {
        {1, 1, 1904, true},   {12, 31, 1903, false}, {12, 31, 9999, true}, {1, 1, 10000, false},
        {2, 29, 1904, true},  {2, 29, 2000, true},   {2, 29, 2004, true},  {2, 29, 2003, false},
        {2, 29, 2100, false}, {2, 29, 2400, true},   {2, 28, 2100, true},  {3, 1, 2100, true},
        {4, 30, 2003, true},  {4, 31, 2003, false},  {12, 31, 2003, true}, {0, 1, 2003, false},
        {13, 1, 2003, false}, {1, 0, 2003, false},   {1, 32, 2003, false}, {-1, 1, 2003, false},
        {1, -1, 2003, false},
    };
    for (const ExistingDayCase& c : cases) {
        EXPECT_EQ(isCalendarDate(c.month, c.day, c.year), c.exists)
            << c.month << "/" << c.day << "/" << c.year;
    }
}

TEST(Calendar, EveryExistingDayHasALaterNumberThanTheDayBeforeAndReadsBack) {
    // The count keeps a leap day in 2100, 2200, 2300, 2500...: those day numbers are
    // skipped, and every day that exists still orders and reads back.
    std::int32_t previous = 0;
    for (std::int32_t year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
        for (std::int32_t month = 1; month <= 12; ++month) {
            for (std::int32_t day = 1; day <= daysInMonth(month, year); ++day) {
                const std::int32_t number = dayNumber(month, day, year);
                ASSERT_GT(number, previous) << month << "/" << day << "/" << year;
                const CalendarDate back = calendarDate(number);
                ASSERT_EQ((std::array{back.year, back.month, back.day}),
                          (std::array{year, month, day}));
                previous = number;
            }
        }
    }
}

TEST(Calendar, TheClockShowsHoursBelow24AndMinutesBelow60) {
    EXPECT_TRUE(isClockTime(0, 0));
    EXPECT_TRUE(isClockTime(23, 59));
    EXPECT_FALSE(isClockTime(24, 0));
    EXPECT_FALSE(isClockTime(23, 60));
    EXPECT_FALSE(isClockTime(-1, 0));
}

struct DayCase {
    std::int32_t month;
    std::int32_t day;
    std::int32_t year;
    std::int32_t expected;
};

TEST(DayNumber, CountsDaysFromFirstJanuary1904) {
    const DayCase cases[] = {
        {1, 1, 1904, 1},
        {3, 1, 1904, 61},
        {1, 1, 1905, 367},
        {1, 1, 1907, 1097},
        {1, 1, 1908, 1462},  // three years of 365 days after one of 366
        {2, 28, 2001, 35489},
        {1, 15, 2003, 36175},
        {12, 31, 2003, 36525},
        {2, 28, 2000, 35123},
        {2, 29, 2000, 35124},
        {3, 1, 2000, 35125},
        // The day is not checked: day 0 is the last day of the month before.
        {3, 0, 2003, 36219},
        {2, 28, 2003, 36219},
        {2, 31, 2003, 36222},
        {1, 0, 1904, 0},
        // Months outside 1 to 12 and years before 1904 have no day number.
        {0, 1, 2003, 0},
        {13, 1, 2003, 0},
        {-1, 1, 2003, 0},
        {1, 1, 1903, 0},
        {1, 1, -2003, 0},
        // Too far in the future for a 32-bit day number.
        {1, 1, std::numeric_limits<std::int32_t>::max(), 0},
    };
    for (const DayCase& c : cases) {
        EXPECT_EQ(dayNumber(c.month, c.day, c.year), c.expected)
            << c.month << "/" << c.day << "/" << c.year;
    }
}

TEST(CalendarDate, InvertsTheDayNumberOfEveryDay) {
    // Every day to 2104: the date gives back its day number, and the next day is the
    // next day of the month or the first of the next month.
    CalendarDate previous = calendarDate(1);
    EXPECT_EQ((std::array{previous.year, previous.month, previous.day}), (std::array{1904, 1, 1}));
    for (std::int32_t n = 2; n <= dayNumber(12, 31, 2104); ++n) {
        const CalendarDate date = calendarDate(n);
        ASSERT_EQ(dayNumber(date.month, date.day, date.year), n);
        const bool nextDay = date.day == previous.day + 1 && date.month == previous.month;
        const bool nextMonth = date.day == 1 && (date.month == previous.month + 1 ||
                                                 (date.month == 1 && previous.month == 12));
        ASSERT_TRUE(nextDay || nextMonth) << n;
        previous = date;
    }
    EXPECT_EQ(previous.day, 31);

    // A day past the end of its month is the matching day of the next month; day
    // numbers below 1 give the first day.
    const CalendarDate rolled = calendarDate(dayNumber(2, 31, 2003));
    EXPECT_EQ((std::array{rolled.year, rolled.month, rolled.day}), (std::array{2003, 3, 3}));
    for (const std::int32_t none : {0, -5}) {
        const CalendarDate first = calendarDate(none);
        EXPECT_EQ((std::array{first.year, first.month, first.day}), (std::array{1904, 1, 1}));
    }
}

}  // namespace
}  // namespace zyn
