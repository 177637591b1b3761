/*
 * Parses a strict three-part date and turns it into a day number. readCommandLineDate has
 * readNumber consume one part at a time from the front of the text, and checks the calendar only
 * after all three were read.
 */
#include "cli/strict_date.h"

#include "export/value_format.h"

namespace zyn {

namespace {

// The digits up to the next "/" or the end, when there are minDigits to maxDigits
// of them; moves `text` past the number and one "/".
std::optional<int> readNumber(std::string_view& text, std::size_t minDigits,
                              std::size_t maxDigits) {
    std::size_t length = 0;
    int value = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
        value = value * 10 + (text[length] - '0');
        ++length;
        // Stopping at the first digit too many also keeps the value small, so a long run of digits
        // cannot overflow the int.
        if (length > maxDigits) return std::nullopt;
    }
    if (length < minDigits) return std::nullopt;
    text.remove_prefix(length);
    if (!text.empty()) {
        if (text.front() != '/') return std::nullopt;
        text.remove_prefix(1);
        if (text.empty()) return std::nullopt;  // a trailing "/"
    }
    return value;
}

bool isGregorianLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table.
int daysInMonth(int month, int year) {
    constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isGregorianLeapYear(year) ? 29 : kLengths[month - 1];
}

}  // namespace

std::optional<std::uint32_t> readCommandLineDate(std::string_view text, bool monthFirst) {
    const std::optional<int> first = readNumber(text, 1, 2);
    // Text left empty after the first or second number means that a part is missing; after the
    // year, anything left over is refused.
    if (!first || text.empty()) return std::nullopt;
    const std::optional<int> second = readNumber(text, 1, 2);
    if (!second || text.empty()) return std::nullopt;
    const std::optional<int> year = readNumber(text, 4, 4);
    if (!year || !text.empty()) return std::nullopt;

    const int month = monthFirst ? *first : *second;
    const int day = monthFirst ? *second : *first;
    // The month's range is tested before daysInMonth uses it. With the day first, 31/03/2003 gives
    // month 3 and day 31 and passes, while 30/02/2004 fails because that February has 29 days.
    if (*year < 1904 || month < 1 || month > 12 || day < 1 || day > daysInMonth(month, *year))
        return std::nullopt;
    return static_cast<std::uint32_t>(
        dayNumber(static_cast<std::int8_t>(month), static_cast<std::int8_t>(day), *year));
}

}  // namespace zyn
