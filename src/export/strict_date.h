#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zyn {

// What a date given to -from or -to reads as: the day number the export compares
// with, or nothing and why.
struct CommandLineDate {
    std::optional<std::uint32_t> day;
    // Empty when the text is not written as a date at all; otherwise why the date
    // written does not exist ("February 1900 has 28 days").
    std::string reason;
};

// A date given to -from or -to: MM/DD/YYYY, or DD/MM/YYYY when the day comes first,
// with one or two digits for month and day, four for the year, and "/" between them.
// The day must exist in the Gregorian calendar, from the year 1904 (where the
// handheld's day count starts) to 9999.
CommandLineDate readCommandLineDate(std::string_view text, bool monthFirst);

}  // namespace zyn
