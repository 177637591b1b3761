#pragma once

#include <string>
#include <string_view>

namespace zyn {

// Text as it may reach a terminal: every control character, which could drive the
// terminal or break a line, is written as an escape (\n, \r, \t, \xHH), and so is a C1
// control in UTF-8 (U+0080 to U+009F, written \xc2\xHH). Backslashes stay, as they are
// Windows' separators. With keepLineFeeds, line feeds stay line feeds.
std::string terminalText(std::string_view text, bool keepLineFeeds = false);

}  // namespace zyn
