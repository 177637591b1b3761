/*
 * Pins down the exact text of dates, times, amounts and rates, and the day numbers read from
 * option dates, mostly through tables of input and expected result. The formatters take odd stored
 * values as they come and write them out instead of rejecting them, while the date parser answers
 * 0 for what it cannot accept. Amounts and rates follow different rules for digits and for the
 * decimal symbol, so each has tables of its own.
 */
#include "export/value_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace zyn {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Currency makeCurrencyWithDecimals(bool hasDecimals) {
    Currency currency;
    currency.hasDecimals = hasDecimals ? 1 : 0;
    return currency;
}

struct DateCase {
    std::int8_t month;
    std::int8_t day;
    std::int32_t year;
    bool monthFirst;
    const char* separator;
    bool twoDigitYear;
    const char* expected;
};

// Day and month are padded to two characters and the full year is not padded at all, so a date of
// zeros reads 00/00/0. A short year is the remainder by 100 brought into 0 to 99: 12345 gives 45,
// and -1 gives 99 because -1 + 100 = 99.
TEST(FormatDate, WritesEveryDateFormatAndOddValues) {
    const DateCase cases[] = {
        // The twelve formats of the date list, for 15 January 2003.
        {1, 15, 2003, true, "/", false, "01/15/2003"},
        {1, 15, 2003, true, "-", false, "01-15-2003"},
        {1, 15, 2003, true, ".", false, "01.15.2003"},
        {1, 15, 2003, false, "/", false, "15/01/2003"},
        {1, 15, 2003, false, "-", false, "15-01-2003"},
        {1, 15, 2003, false, ".", false, "15.01.2003"},
        {1, 15, 2003, true, "/", true, "01/15/03"},
        {1, 15, 2003, true, "-", true, "01-15-03"},
        {1, 15, 2003, true, ".", true, "01.15.03"},
        {1, 15, 2003, false, "/", true, "15/01/03"},
        {1, 15, 2003, false, "-", true, "15-01-03"},
        {1, 15, 2003, false, ".", true, "15.01.03"},
        // A stored 255 is -1; wide values are not cut.
        {-1, 15, 2003, true, "/", false, "-1/15/2003"},
        {12, -5, 2003, false, "/", false, "-5/12/2003"},
        {12, 127, 2003, true, "/", false, "12/127/2003"},
        {0, 0, 0, true, "/", false, "00/00/0"},
        // The whole separator is written, twice; an empty one leaves the digits joined.
        {3, 9, 1999, true, " - ", false, "03 - 09 - 1999"},
        {3, 9, 1999, true, "", false, "03091999"},
        // Two-digit years are the last two digits of any year, never negative.
        {3, 9, 1999, true, "/", true, "03/09/99"},
        {3, 9, 2000, true, "/", true, "03/09/00"},
        {3, 9, 5, true, "/", true, "03/09/05"},
        {3, 9, 12345, true, "/", true, "03/09/45"},
        {3, 9, -1, true, "/", true, "03/09/99"},
        {3, 9, -1, true, "/", false, "03/09/-1"},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(formatDate(c.month, c.day, c.year, c.monthFirst, c.separator, c.twoDigitYear),
                  c.expected)
            << c.expected;
    }
}

// appendTime adds to the end of a string it is given, so the helper starts from an empty one to
// see just the new text.
std::string timeText(std::int8_t hour, std::int8_t minute, std::string_view separator) {
    std::string text;
    appendTime(text, hour, minute, separator);
    return text;
}

TEST(AppendTime, WritesTwoDigitHourAndMinute) {
    EXPECT_EQ(timeText(9, 5, "."), "09.05");
    EXPECT_EQ(timeText(23, 59, ":"), "23:59");
    EXPECT_EQ(timeText(0, 0, ","), "00,00");
    // Out-of-range values are neither rejected nor cut to two digits; padding only sets a minimum
    // width.
    EXPECT_EQ(timeText(-1, 100, ":"), "-1:100");
}

// The text must be exactly ten characters long: nine, or eleven with a trailing blank, give 0. The
// month and day fields have two characters each and the year four, and the characters between them
// may be anything, even x and y. The month is checked, but a day of -1 is counted through: it lies
// 29 days before the 28th, and 35489 - 29 = 35460.
TEST(ParseOptionDate, ReadsTenCharacterDates) {
    struct Case {
        const char* text;
        bool monthFirst;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"02/28/2001", true, 35489},
        {"28/02/2001", false, 35489},
        {"02-28-2001", true, 35489},
        {"02.28.2001", true, 35489},
        {"02x28y2001", true, 35489},
        {" 2/28/2001", true, 35489},  // like atoi: leading blanks, a sign, digits
        {"+2/28/2001", true, 35489},
        {"2 /28/2001", true, 35489},
        {"02/28/2001", false, 0},  // month 28
        {"2/28/2001", true, 0},
        {"02/28/2001 ", true, 0},
        {"", true, 0},
        {"13/01/2003", true, 0},
        {"01/01/1900", true, 0},
        {"ab/28/2001", true, 0},
        {"02/-1/2001", true, 35460},
        {"02/28/ 200", true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseOptionDate(c.text, c.monthFirst), c.expected) << '"' << c.text << '"';
}

struct AmountCase {
    double value;
    bool hasDecimals;
    const char* decimalSymbol;
    const char* expected;
};

TEST(FormatAmount, RoundsHalfAwayFromZeroAndWritesNoGrouping) {
    const AmountCase cases[] = {
        {2.5, true, ".", "2.50"},
        {0.125, true, ".", "0.13"},
        {-0.125, true, ".", "-0.13"},
        {-12.34, true, ".", "-12.34"},
        {0.999, true, ".", "1.00"},
        {-0.004, true, ".", "0.00"},
        {-0.005, true, ".", "-0.01"},
        {-0.5, true, ".", "-0.50"},
        {1234.5, true, ",", "1234,50"},
        {0.0, true, ".", "0.00"},
        {-0.0, true, ".", "0.00"},
        {1234567.891, true, ".", "1234567.89"},
        {2.5, false, ".", "3"},
        {-2.5, false, ".", "-3"},
        {1234.5, false, ".", "1235"},
        {0.4, false, ".", "0"},
        {-0.4, false, ".", "0"},
        // The whole symbol is written; an empty one counts as a point.
        {1.5, true, "", "1.50"},
        {1.5, true, "<>", "1<>50"},
    };
    for (const AmountCase& c : cases) {
        EXPECT_EQ(formatAmount(c.value, makeCurrencyWithDecimals(c.hasDecimals), c.decimalSymbol),
                  c.expected)
            << c.value;
    }
}

// The scaled value decides which path is taken: 9000000000000000 times 100 is 9e17 and fits in 64
// bits, while 1e17 times 100 is 1e19 and does not, although 1e17 itself would. Doubles of that
// size have no fraction, so zeros can follow the symbol without any rounding.
TEST(FormatAmount, KeepsTheDigitsOfAmountsBeyond32Bits) {
    const AmountCase cases[] = {
        {2147483647.0, true, ".", "2147483647.00"},
        {3000000000.25, true, ".", "3000000000.25"},
        {-3000000000.25, true, ".", "-3000000000.25"},
        {9000000000000000.0, true, ".", "9000000000000000.00"},
        {-9000000000000000.0, false, ".", "-9000000000000000"},
        // Beyond the 64-bit range the stored value is whole and written digit by digit.
        {1e17, true, ".", "100000000000000000.00"},
        {-1e17, true, ",", "-100000000000000000,00"},
        {1e20, false, ".", "100000000000000000000"},
    };
    for (const AmountCase& c : cases) {
        EXPECT_EQ(formatAmount(c.value, makeCurrencyWithDecimals(c.hasDecimals), c.decimalSymbol),
                  c.expected)
            << c.value;
    }
    // The largest double: 309 digits, the scaling by 100 would overflow.
    const std::string largest =
        formatAmount(std::numeric_limits<double>::max(), makeCurrencyWithDecimals(true), ".");
    // 309 digits before the point and three characters for ".00", which start at index 309. The
    // leading 17 digits are compared because they are the ones that identify the double.
    EXPECT_EQ(largest.size(), 309u + 3u);
    EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
    EXPECT_EQ(largest.substr(309), ".00");
}

// Words get no decimals and no symbol, whatever the currency says. The sign survives for infinity
// but is dropped for nan, where it carries no meaning.
TEST(FormatAmount, WritesNanAndInfinityAsWords) {
    for (const bool hasDecimals : {true, false}) {
        const Currency currency = makeCurrencyWithDecimals(hasDecimals);
        EXPECT_EQ(formatAmount(kNan, currency, "."), "nan");
        EXPECT_EQ(formatAmount(-kNan, currency, "."), "nan");
        EXPECT_EQ(formatAmount(kInf, currency, "."), "inf");
        EXPECT_EQ(formatAmount(-kInf, currency, ","), "-inf");
    }
}

TEST(FormatRate, WritesSixSignificantDigitsWithThreeDigitExponent) {
    struct Case {
        double value;
        const char* decimalSymbol;
        const char* expected;
    };
    const Case cases[] = {
        {1.0, ".", "1"},
        {1.0, ",", "1"},
        {0.75, ".", "0.75"},
        {0.75, ",", "0,75"},
        {1.0 / 3.0, ".", "0.333333"},
        {1234567.0, ".", "1.23457e+006"},
        {0.00001, ".", "1e-005"},
        {0.0001, ".", "0.0001"},
        {2500000.0, ".", "2.5e+006"},
        {2500000.0, ",", "2,5e+006"},
        {1234.5678, ".", "1234.57"},
        {5000.0, ".", "5000"},
        {123456.0, ".", "123456"},
        {999999.5, ".", "1e+006"},
        {-2.5e-7, ".", "-2.5e-007"},
        {1e100, ".", "1e+100"},
        {1e-300, ".", "1e-300"},
        {0.0, ".", "0"},
        {0.5, "", "0.5"},
        {0.5, ",;", "0,5"},
        {kNan, ".", "nan"},
        {kInf, ".", "inf"},
        {-kInf, ",", "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatRate(c.value, c.decimalSymbol), c.expected) << c.expected;
}

}  // namespace
}  // namespace zyn
