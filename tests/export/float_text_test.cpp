/*
 * Pins down the exact text of doubles in three forms: a fixed count of decimals, a given number of
 * significant digits, and the shortest text that reads back as the same value. Texts are compared,
 * not numbers, so the sign of a zero or a NaN counts too.
 */
#include "export/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zyn {
namespace {

// Every build writes these bytes, whichever library turns the doubles into text.

TEST(FloatText, FixedFormRoundsExactlyAsPrintfDoes) {
    // The literal 9007199254740993.0 is 2^53 + 1, which no double can hold, so it is ...992 before
    // the call. 2^64 is one more than an unsigned 64-bit integer holds, and -1e300 has 301 digits.
    struct Case {
        double value;
        int decimals;
        const char* expected;
    } const cases[] = {
        {0.0, 0, "0"},
        {-0.0, 0, "-0"},
        {2.5, 0, "2"},  // a tie goes to the even digit
        {3.5, 0, "4"},
        {0.125, 2, "0.12"},
        {1e21, 0, "1000000000000000000000"},
        {9007199254740993.0, 0, "9007199254740992"},
        {1.8446744073709552e19, 0, "18446744073709551616"},
        {0.1, 12, "0.100000000000"},
        {1e-7, 12, "0.000000100000"},
        {123456.789, 12, "123456.789000000004"},
        {-1e300, 0,
         "-100000000000000005250476025520442024870446858110815915491585411551180"
         "2457988908195786371375080447864043704443832883878176942523235360430575"
         "6447921847867069828483872009265758037378302337947880900593689532349707"
         "9994508111903896764088007465274278014249457925878882005684283811566947"
         "2196386865459400540160"},
    };
    for (const Case& c : cases) {
        // The "=" proves that the number is appended and that earlier text is kept.
        std::string text = "=";
        appendFixedDouble(text, c.value, c.decimals);
        EXPECT_EQ(text, std::string("=") + c.expected) << c.value;
    }
}

TEST(FloatText, GeneralFormKeepsSixDigitsAndATwoDigitExponent) {
    // Trailing zeros are dropped. 123456 and 0.0001 are the last values to stay plain; a power of
    // ten further either way takes an exponent.
    struct Case {
        double value;
        const char* expected;
    } const cases[] = {
        {1.0, "1"},
        {0.5, "0.5"},
        {1.2345678, "1.23457"},
        {123456.0, "123456"},
        {1234567.0, "1.23457e+06"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-2.5e-300, "-2.5e-300"},
        {1e100, "1e+100"},
        {0.0, "0"},
    };
    for (const Case& c : cases) {
        std::string text;
        appendGeneralDouble(text, c.value, 6);
        EXPECT_EQ(text, c.expected) << c.value;
    }
}

TEST(FloatText, ShortestFormReadsBackAndPrefersPlainDigits) {
    // The shorter of the plain and the exponent form is used, and plain wins a tie: "0.001" and
    // "1e-03" both take five characters, while "1e+15" beats sixteen digits.
    struct Case {
        double value;
        const char* expected;
    } const cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {12.34, "12.34"},
        {-1234.5, "-1234.5"},
        {100.0, "100"},
        {123456789.0, "123456789"},
        {1e15, "1e+15"},
        {1e22, "1e+22"},
        {123e20, "1.23e+22"},
        {0.001, "0.001"},
        {1e-7, "1e-07"},
        {1.5e-300, "1.5e-300"},
        {0.30000000000000004, "0.30000000000000004"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
    };
    for (const Case& c : cases) {
        std::string text;
        appendShortestDouble(text, c.value);
        EXPECT_EQ(text, c.expected) << c.expected;
    }
}

}  // namespace
}  // namespace zyn
