/*
 * Checks the option language in both directions: text is cut into tokens, tokens are applied to
 * settings, and settings are written back as text. The tests are mostly tables of cases. The token
 * tests compare word lists, while the apply tests start from a default outcome, apply one token
 * list and compare the whole result, or the list of passed-over tokens, with what the case
 * expects. One test draws its cases from the option table itself, so a row added there is tested
 * without an edit here. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "options/option_grammar.h"
#include "options/option_table.h"
#include "options/option_tokens.h"
#include "options/options_file_text.h"
#include "support/option_outcome.h"

namespace zyn {
namespace {

using Tokens = std::vector<std::string>;

// Gives each text its own stream, so an unterminated quote that reads to the end of its input
// cannot affect the next case.
Tokens tokensOf(const std::string& text) {
    std::istringstream input(text);
    return readOptionTokens(input);
}

// A quote counts only as the first or last character of a word. In a"b "c"d" the first word keeps
// its inner quote, and the second loses its outer pair and becomes c"d. A quoted argument is put
// together from whole words, so a run of blanks, a tab or a line end between two of them comes out
// as one blank.
TEST(ReadOptionTokens, CutsWordsAndJoinsQuotedArguments) {
    struct Case {
        std::string input;
        Tokens expected;
    };
    const Case cases[] = {
        {"", {}},
        {" \t\r\n\v\f ", {}},
        {"-c", {"-c"}},
        {"  -a\tname\r\n-c\v-r\f-o x ", {"-a", "name", "-c", "-r", "-o", "x"}},
        // The help text's example: two words rejoined with one blank.
        {"-a \"US Checking\"", {"-a", "US Checking"}},
        // A quoted single word loses its quotes and does not take in the next token.
        {"-a \"Checking\" -c", {"-a", "Checking", "-c"}},
        {"\"a  b\"", {"a b"}},
        {"\"a\tb\"", {"a b"}},
        {"\"a b c\" d", {"a b c", "d"}},
        // An unterminated quote runs to the end of the input.
        {"-a \"US Checking -c", {"-a", "US Checking -c"}},
        {"\"", {""}},
        {"\"\"", {""}},
        {"\"\" -c", {"", "-c"}},
        // A lone opening quote: the next word is appended after one blank.
        {"\" abc\"", {" abc"}},
        {"\" \"", {" "}},
        // Quotes inside a word and backslashes are ordinary characters.
        {"a\"b \"c\"d\"", {"a\"b", "c\"d"}},
        {"-l \"C:\\Program Files\\Palm\\\"", {"-l", "C:\\Program Files\\Palm\\"}},
        {"\"a\\\" b", {"a\\", "b"}},
        // Line ends separate words like blanks, also inside a quoted argument.
        {"-l \"C:\\My\r\nDocs\"\r\n-c\r\n", {"-l", "C:\\My Docs", "-c"}},
        // Bytes above 127 are ordinary characters.
        {"-a Caf\xe9", {"-a", "Caf\xe9"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tokensOf(c.input), c.expected) << "input: " << c.input;
    }
}

using Outcome = test::OptionOutcome;
using test::applyOptions;

// Brackets keep token borders and empty tokens visible in a failure message: the tokens -D and an
// empty string show as [-D][].
std::string joined(const Tokens& tokens) {
    std::string text;
    for (const std::string& token : tokens) {
        text += "[" + token + "]";
    }
    return text;
}

// Day numbers of the two dates in the help text's example. They lie 44 apart: 31 days from 28
// February to 31 March, then 13 more to 13 April.
constexpr std::uint32_t k28Feb2001 = 35489;
constexpr std::uint32_t k13Apr2001 = 35533;

TEST(ApplyOptionTokens, SetsWhatEachOptionNames) {
    struct Case {
        Tokens tokens;
        std::function<void(Outcome&)> change;  // applied to the defaults
    };
    // A repeated option overwrites the earlier one. A symbol option keeps only the first
    // character, so ",xyz" gives ",", and an empty argument empties the symbol. A date text that
    // is not empty but cannot be read sets its bound to 0 instead of leaving it alone; 1/2/2003 is
    // such a text, since day and month need two digits.
    const Case cases[] = {
        {{}, [](Outcome&) {}},
        {{"-c"}, [](Outcome& o) { o.settings.clearedOnly = true; }},
        {{"-r"}, [](Outcome& o) { o.settings.reconciledOnly = true; }},
        {{"-a", "US Checking"}, [](Outcome& o) { o.settings.accountName = "US Checking"; }},
        {{"-a", "x", "-a", "y"}, [](Outcome& o) { o.settings.accountName = "y"; }},
        {{"-D", ",xyz"}, [](Outcome& o) { o.settings.decimalSymbol = ","; }},
        {{"-D", ""}, [](Outcome& o) { o.settings.decimalSymbol = ""; }},
        {{"-s", "-"}, [](Outcome& o) { o.settings.dateSeparator = "-"; }},
        {{"-s", ""}, [](Outcome& o) { o.settings.dateSeparator = ""; }},
        // Any character is accepted as the time separator.
        {{"-h", "h"}, [](Outcome& o) { o.settings.timeSeparator = "h"; }},
        {{"-h", ""}, [](Outcome& o) { o.settings.timeSeparator = ""; }},
        {{"-d", "day"}, [](Outcome& o) { o.settings.monthFirst = false; }},
        {{"-d", "day", "-d", "month"}, [](Outcome&) {}},
        {{"-d", "Month"}, [](Outcome&) {}},
        {{"-d", "Month", "-c"}, [](Outcome& o) { o.settings.clearedOnly = true; }},
        {{"-y", "2"}, [](Outcome& o) { o.settings.twoDigitYear = true; }},
        {{"-y", "2", "-y", "4"}, [](Outcome&) {}},
        {{"-y", "3"}, [](Outcome&) {}},
        {{"-o", "out.csv"}, [](Outcome& o) { o.csvOutputPath = "out.csv"; }},
        {{"-q", "out.qif"}, [](Outcome& o) { o.qifOutputPath = "out.qif"; }},
        {{"-l", "C:\\Data"}, [](Outcome& o) { o.backupFolder = "C:\\Data"; }},
        // An option's argument is the next token, whatever it looks like.
        {{"-o", "-c"}, [](Outcome& o) { o.csvOutputPath = "-c"; }},
        {{"-a", "-from", "01/01/2000"}, [](Outcome& o) { o.settings.accountName = "-from"; }},
        // A last option without its argument is skipped alone.
        {{"-c", "-o"}, [](Outcome& o) { o.settings.clearedOnly = true; }},
        // Names are matched exactly and with case.
        {{"-C", "-R", "-from:", "--c", "c"}, [](Outcome&) {}},
        {{"-b", "-c"}, [](Outcome& o) { o.settings.clearedOnly = true; }},
        {{"-from", "02/28/2001"}, [](Outcome& o) { o.settings.fromDate = k28Feb2001; }},
        {{"-to", "04/13/2001"}, [](Outcome& o) { o.settings.toDate = k13Apr2001; }},
        {{"-from", "02-28-2001"}, [](Outcome& o) { o.settings.fromDate = k28Feb2001; }},
        // -d counts wherever it stands.
        {{"-from", "28/02/2001", "-d", "day"},
         [](Outcome& o) {
             // The date stands before -d day and is still read day first, so dates can be
             // converted only after the last token is seen. Converting 28/02/2001 on sight would
             // take 28 as the month and fail.
             o.settings.fromDate = k28Feb2001;
             o.settings.monthFirst = false;
         }},
        {{"-d", "day", "-from", "28/02/2001"},
         [](Outcome& o) {
             o.settings.fromDate = k28Feb2001;
             o.settings.monthFirst = false;
         }},
        // Only the later of two texts is converted.
        {{"-from", "garbage", "-from", "02/28/2001"},
         [](Outcome& o) { o.settings.fromDate = k28Feb2001; }},
        {{"-to", "1/2/2003"}, [](Outcome& o) { o.settings.toDate = 0; }},
        {{"-to", "13/01/2003"}, [](Outcome& o) { o.settings.toDate = 0; }},
        // An empty date text leaves the bound alone.
        {{"-from", "", "-to", ""}, [](Outcome&) {}},
        // The help text's example.
        {{"-from", "28/02/2001", "-to", "13/04/2001", "-d", "day", "-D", ".", "-c", "-a",
          "US Checking", "-l", "C:\\Program Files\\Palm\\UserId\\Backup\\"},
         [](Outcome& o) {
             o.settings.fromDate = k28Feb2001;
             o.settings.toDate = k13Apr2001;
             o.settings.monthFirst = false;
             o.settings.clearedOnly = true;
             o.settings.accountName = "US Checking";
             o.backupFolder = "C:\\Program Files\\Palm\\UserId\\Backup\\";
         }},
    };
    for (const Case& c : cases) {
        Outcome expected;
        c.change(expected);
        // Comparing whole outcomes also catches an option that changes a setting besides its own.
        EXPECT_EQ(applyOptions(c.tokens), expected) << joined(c.tokens);
    }
}

// Covers what the settings alone cannot show: -y 3 leaves the defaults in place, and only the
// report tells that the value was ignored.
TEST(ApplyOptionTokens, ReportsWhatItPassedOver) {
    using Reason = PassedOverOption::Reason;
    struct Case {
        Tokens tokens;
        std::vector<PassedOverOption> expected;
    };
    // Reports of unknown tokens follow token order, but invalid dates come out with -from before
    // -to even when -to was given first, because both are converted at the end.
    const Case cases[] = {
        {{"-c", "-r", "-a", "x", "-from", "28/02/2001", "-d", "day"}, {}},
        {{"-x", "-c", "file"},
         {{Reason::UnknownToken, "-x", ""}, {Reason::UnknownToken, "file", ""}}},
        {{"-c", "-q"}, {{Reason::MissingArgument, "-q", ""}}},
        {{"-d", "Month", "-y", "3"},
         {{Reason::IgnoredValue, "-d", "Month"}, {Reason::IgnoredValue, "-y", "3"}}},
        {{"-to", "13/01/2003", "-from", "1/2/2003"},
         {{Reason::InvalidDate, "-from", "1/2/2003"}, {Reason::InvalidDate, "-to", "13/01/2003"}}},
        // A date that is only valid when read day first.
        {{"-from", "28/02/2001"}, {{Reason::InvalidDate, "-from", "28/02/2001"}}},
        {{"-from", ""}, {}},
    };
    for (const Case& c : cases) {
        std::vector<PassedOverOption> passedOver;
        applyOptions(c.tokens, &passedOver);
        // Must stop the test on a mismatch: the loop below indexes c.expected by the length of
        // passedOver and would run past its end.
        ASSERT_EQ(passedOver.size(), c.expected.size()) << joined(c.tokens);
        for (std::size_t i = 0; i < passedOver.size(); ++i) {
            EXPECT_EQ(passedOver[i].reason, c.expected[i].reason) << joined(c.tokens) << " " << i;
            EXPECT_EQ(passedOver[i].option, c.expected[i].option) << joined(c.tokens) << " " << i;
            EXPECT_EQ(passedOver[i].argument, c.expected[i].argument)
                << joined(c.tokens) << " " << i;
        }
    }
}

// Calls applyOptionTokens directly because the choice has to be true beforehand, whereas
// applyOptions starts from defaults. The -b in the list is an unknown word here and must not
// change the choice either.
TEST(ApplyOptionTokens, NeverTouchesTheOpeningBalanceChoice) {
    Outcome outcome;
    outcome.settings.exportOpeningBalance = true;
    applyOptionTokens({"-c", "-r", "-b", "-a", "x"}, outcome.targets());
    EXPECT_TRUE(outcome.settings.exportOpeningBalance);
}

// The answer decides whether the next token is consumed as an argument, so near misses must fail:
// "-from " with a trailing blank, "from" without its dash, and -A in the wrong case.
TEST(OptionTakesArgument, HoldsForTheOptionsWithAnArgumentOnly) {
    for (const char* option :
         {"-from", "-to", "-a", "-D", "-d", "-y", "-s", "-h", "-o", "-q", "-l"}) {
        EXPECT_TRUE(optionTakesArgument(option)) << option;
    }
    // zynexport's own options are no words of the options file.
    for (const char* token : {"-c", "-r", "", "-", "-A", "-f", "-from ", "from", "-b", "--ofx",
                              "--damaged", "-t", "--find", "--help", "?"}) {
        EXPECT_FALSE(optionTakesArgument(token)) << token;
    }
}

TEST(ApplyOptionTokens, PassesOverZynexportsOwnOptionsAsUnknownWords) {
    std::vector<PassedOverOption> passedOver;
    const Outcome outcome =
        applyOptions({"--ofx", "x.ofx", "-b", "-t", "Visa", "ccard", "--list", "-?"}, &passedOver);
    EXPECT_EQ(outcome, Outcome{});
    // Eight tokens give eight reports: an unknown option does not take the following word along,
    // so x.ofx, Visa and ccard are each reported on their own.
    ASSERT_EQ(passedOver.size(), 8u);
    for (const PassedOverOption& item : passedOver) {
        EXPECT_EQ(item.reason, PassedOverOption::Reason::UnknownToken) << item.option;
    }
}

TEST(ApplyOptionTokens, EveryOptionOfTheOptionsFileSetsWhatItNames) {
    for (const OptionRow& row : optionTable()) {
        if (!row.optionsFile) continue;
        std::vector<std::string> tokens{std::string(row.name)};
        if (row.argument == OptionArgument::Choice) {
            // Takes the first word of the row's values, or all of them when there is no blank.
            // That first value must not be the default, or the outcome would stay unchanged and
            // the check below would fail; for -d this means day, since month is the default.
            tokens.emplace_back(row.values.substr(0, row.values.find(' ')));
        } else if (row.argument == OptionArgument::Date) {
            // Valid whether read month first or day first, so the row does not depend on -d.
            tokens.emplace_back("01/02/2003");
        } else if (row.argument != OptionArgument::None) {
            // Differs from the default symbols ".", "/" and ":", so the symbol options show a
            // change too.
            tokens.emplace_back("x");
        }
        std::vector<PassedOverOption> passedOver;
        EXPECT_NE(applyOptions(tokens, &passedOver), Outcome{}) << row.name;
        EXPECT_TRUE(passedOver.empty()) << row.name;
    }
}

// The flags -c and -r are written only when set, the other options even at their defaults. A
// folder containing a blank is quoted, since the reader would otherwise split it; its trailing
// backslash may touch the closing quote because the reader knows no escapes. An empty folder
// leaves a bare -l, which is harmless only at the end: the reader would take any token after it as
// the folder.
TEST(OptionsFileText, WritesThePersistentSettingsInTheirOrder) {
    struct Case {
        std::function<void(ExportSettings&)> change;
        std::string folder;
        std::string expected;
    };
    const Case cases[] = {
        {[](ExportSettings& s) { s.clearedOnly = true; }, "",
         "-c\r\n-D .\r\n-d month\r\n-y 4\r\n-s /\r\n-h :\r\n-l \r\n"},
        {[](ExportSettings&) {}, "C:\\Data\\",
         "-D .\r\n-d month\r\n-y 4\r\n-s /\r\n-h :\r\n-l C:\\Data\\\r\n"},
        {[](ExportSettings& s) {
             s.clearedOnly = true;
             s.reconciledOnly = true;
             s.decimalSymbol = ",";
             s.monthFirst = false;
             s.twoDigitYear = true;
             s.dateSeparator = ".";
             s.timeSeparator = ",";
             // Not persistent: none of these reach the file.
             s.accountName = "Visa";
             s.fromDate = 5;
             s.toDate = 6;
             s.exportOpeningBalance = true;
         },
         "C:\\My Documents\\Backup\\",
         "-c\r\n-r\r\n-D ,\r\n-d day\r\n-y 2\r\n-s .\r\n-h ,\r\n"
         "-l \"C:\\My Documents\\Backup\\\"\r\n"},
        {[](ExportSettings& s) { s.reconciledOnly = true; }, "/home/u/Palm Backup",
         "-r\r\n-D .\r\n-d month\r\n-y 4\r\n-s /\r\n-h :\r\n-l \"/home/u/Palm Backup\"\r\n"},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        c.change(settings);
        EXPECT_EQ(optionsFileText(settings, c.folder), c.expected) << c.folder;
    }
}

}  // namespace
}  // namespace zyn
