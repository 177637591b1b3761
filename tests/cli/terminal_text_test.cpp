#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zyn {
namespace {

TEST(TerminalText, WritesEveryControlCharacterAsAnEscape) {
    struct Case {
        std::string text;
        bool keepLineFeeds;
        std::string expected;
    };
    const Case cases[] = {
        {"plain C:\\folder\\x.csv", false, "plain C:\\folder\\x.csv"},
        {"a\nb\rc\td", false, "a\\nb\\rc\\td"},
        {"a\nb\rc", true, "a\nb\\rc"},
        {std::string("\x1b[2J\x07\x7f\0z", 8), false, "\\x1b[2J\\x07\\x7f\\x00z"},
        // C1 controls as UTF-8 writes them: a terminal may take them as ESC sequences.
        {"\xc2\x9b"
         "31m\xc2\x85",
         true, "\\xc2\\x9b31m\\xc2\\x85"},
        // Letters stay, in UTF-8 and in Windows-1252 alike.
        {"caf\xc3\xa9 \xc2\xa0\xe2\x82\xac", false, "caf\xc3\xa9 \xc2\xa0\xe2\x82\xac"},
        {"caf\xe9 \x80", false, "caf\xe9 \x80"},
        {"\xc2", false, "\xc2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminalText(c.text, c.keepLineFeeds), c.expected) << c.text;
}

}  // namespace
}  // namespace zyn
