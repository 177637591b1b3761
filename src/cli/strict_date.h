#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zyn {

// A date given to -from or -to: MM/DD/YYYY, or DD/MM/YYYY when the day comes first,
// with one or two digits for month and day, four for the year, and "/" between them.
// The day must exist in the Gregorian calendar, from the year 1904 (where the
// handheld's day count starts) to 9999. Returns the day number the export compares
// with, or nothing for any other text.
std::optional<std::uint32_t> readCommandLineDate(std::string_view text, bool monthFirst);

}  // namespace zyn
