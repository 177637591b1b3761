/*
 * Reads a typed date in two stages: first its form, then whether the day exists. A text of the
 * wrong form returns with no reason, while a well-formed date that cannot be used returns with a
 * sentence saying why.
 */
#include "export/strict_date.h"

#include "db/calendar.h"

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
        // Stopping at the first digit too many also keeps `value` from overflowing, however long
        // the text is.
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

}  // namespace

CommandLineDate readCommandLineDate(std::string_view text, bool monthFirst) {
    const std::optional<int> first = readNumber(text, 1, 2);
    // An empty rest means no "/" followed, so "12" or "3/4" is not a date.
    if (!first || text.empty()) return {};
    const std::optional<int> second = readNumber(text, 1, 2);
    if (!second || text.empty()) return {};
    const std::optional<int> year = readNumber(text, 4, 4);
    if (!year || !text.empty()) return {};

    constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
    // With the month first, "31/12/2024" gives month 31 and the message names the expected order.
    const int month = monthFirst ? *first : *second;
    const int day = monthFirst ? *second : *first;
    // The month is checked first because the month length and the name table below depend on it.
    if (month < 1 || month > 12) {
        return {std::nullopt, "there is no month " + std::to_string(month) + " (the date is " +
                                  (monthFirst ? "MM/DD/YYYY" : "DD/MM/YYYY") + ")"};
    }
    if (day < 1) return {std::nullopt, "there is no day 0"};
    if (const int length = daysInMonth(month, *year); day > length) {
        std::string name = kMonthNames[month - 1];
        if (month == 2) name += " " + std::to_string(*year);
        return {std::nullopt, name + " has " + std::to_string(length) + " days"};
    }
    // Checked last, so 2/30/1903 is told about February, not about the first year.
    if (*year < 1904) return {std::nullopt, "dates start at 1/1/1904"};
    return {static_cast<std::uint32_t>(dayNumber(month, day, *year)), {}};
}

}  // namespace zyn
