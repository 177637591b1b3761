// The help, the manual page's OPTIONS section and the bash completion are written
// from the option table; these tests hold each of them to every row.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/completion_script.h"
#include "cli/manual_options.h"
#include "cli/option_help.h"
#include "cli/usage_text.h"
#include "options/option_table.h"

namespace zyn {
namespace {

// Splits at line feeds and drops them. A line feed at the very end adds no empty last line, but a
// blank line inside is kept: "a\n\nb\n" gives "a", "" and "b". Empty text gives no lines.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        result.emplace_back(text.substr(0, end));
        // The last line may lack a line feed. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return result;
}

// The first line of a row's help.
std::string firstHelpLine(const OptionRow& row) {
    // Help of a single line has no line feed; find then gives npos and substr takes the whole
    // text.
    return std::string(row.help.substr(0, row.help.find('\n')));
}

// The words of the case arm of the completion that starts with the option's name.
std::string caseArmOf(const std::string& script, std::string_view name) {
    for (const std::string& line : lines(script)) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        const std::string arm = line.substr(line.find_first_not_of(' '));
        if (!arm.ends_with(")")) continue;
        // A blank on both sides of the pattern and of the name makes this a match of whole words,
        // so that "-l" is not found inside "--list". It relies on the script putting blanks
        // between the names of an arm.
        const std::string pattern = " " + arm.substr(0, arm.size() - 1) + " ";
        if (pattern.find(" " + std::string(name) + " ") != std::string::npos) {
            // The arm runs from its pattern line up to, but without, the closing ";;". The search
            // takes the first place where the text of the line occurs in the script.
            const std::size_t at = script.find(line);
            return script.substr(at, script.find(";;", at) - at);
        }
    }
    // An empty result means that no arm names the option, which the completion test expects of
    // options without an argument.
    return {};
}

// Names and aliases share one set, so a spelling used twice fails even when both uses are in the
// same row. The lookups are compared by address: they must give the table's own row, not an equal
// copy.
TEST(OptionTable, GivesEverySpellingToOneRowAndEveryIdARow) {
    std::set<std::string_view> spellings;
    for (const OptionRow& row : optionTable()) {
        EXPECT_TRUE(spellings.insert(row.name).second) << row.name;
        EXPECT_EQ(findOption(row.name), &row) << row.name;
        forEachWord(row.aliases, [&](std::string_view alias) {
            EXPECT_TRUE(spellings.insert(alias).second) << alias;
            EXPECT_EQ(findOption(alias), &row) << alias;
        });
        EXPECT_EQ(&optionRow(row.id), &row) << row.name;
    }
    EXPECT_EQ(findOption("--nothing"), nullptr);
    EXPECT_EQ(findOption(""), nullptr);
}

TEST(OptionTable, DescribesWhatFollowsEachOption) {
    for (const OptionRow& row : optionTable()) {
        // The values are the fixed words a user can choose from, and the argument name stands for
        // free text. A Choice row has only values, an AccountAndType row needs both, and a row of
        // kind None has neither.
        const bool takesValues = row.argument == OptionArgument::Choice ||
                                 row.argument == OptionArgument::AccountAndType;
        EXPECT_EQ(row.values.empty(), !takesValues) << row.name;
        const bool named =
            row.argument != OptionArgument::None && row.argument != OptionArgument::Choice;
        EXPECT_EQ(row.argumentName.empty(), !named) << row.name;
        EXPECT_FALSE(row.help.empty()) << row.name;
        EXPECT_FALSE(row.manual.empty()) << row.name;
        // roff takes a blank line or a line of blanks as a paragraph break of its own.
        for (const std::string& line : lines(row.manual)) {
            EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << row.name;
        }
    }
}

TEST(OptionsHelp, ShowsEveryRowInTheTablesOrderWithinEightyColumns) {
    const std::string help = commandLineUsage();
    std::size_t from = 0;
    for (const OptionRow& row : optionTable()) {
        // The names and argument start a line; the first help line follows in column
        // 18, on that line or the next.
        std::string column = "  ";
        // The column begins with two blanks, so a size above 2 means that a spelling is already
        // there and a comma is due.
        for (const std::string& spelling : optionSpellings(row)) {
            column += (column.size() > 2 ? ", " : "") + spelling;
        }
        if (!optionArgumentShown(row).empty()) column += " " + optionArgumentShown(row);
        // The leading line feed ties the names to the start of a line. "  --help, -?, '?'" is 17
        // characters long, which leaves room for one blank before column 18; from 18 characters
        // on, the line must end and the help starts on the next.
        const std::size_t at = help.find("\n" + column + (column.size() < 18 ? " " : "\n"), from);
        ASSERT_NE(at, std::string::npos) << column;
        const std::size_t text = help.find(firstHelpLine(row), at);
        // Counts the characters between the last line feed and the help text, which is its column
        // counted from 0.
        EXPECT_EQ(text - help.rfind('\n', text) - 1, 18u) << column;
        // The next row is searched for only after this one, which is what checks the order of the
        // table.
        from = at + 1;
    }
    // The size is in bytes and leaves out the line feed.
    for (const std::string& line : lines(optionsHelp())) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST(OptionsHelp, ShowsWhatFollowsAnOptionAsTheHelpWritesIt) {
    const struct {
        OptionId id;
        std::string_view spellings;
        std::string_view argument;
    } cases[] = {
        {OptionId::CsvOutput, "-o", "FILE"},
        {OptionId::DateOrder, "-d", "day|month"},
        {OptionId::AccountType, "-t", "NAME TYPE"},
        {OptionId::FindBackups, "--find", "[FOLDER...]"},
        {OptionId::Help, "--help, -?, '?'", ""},
        {OptionId::ListBackup, "--list", ""},
    };
    for (const auto& c : cases) {
        const OptionRow& row = optionRow(c.id);
        std::string spellings;
        // Joining the spellings into one string checks their number, order and quoting in a single
        // comparison.
        for (const std::string& spelling : optionSpellings(row)) {
            spellings += (spellings.empty() ? "" : ", ") + spelling;
        }
        EXPECT_EQ(spellings, c.spellings);
        EXPECT_EQ(optionArgumentShown(row), c.argument) << c.spellings;
    }
}

TEST(ManualOptions, TagsEveryRowInTheTablesOrderUnderItsGroup) {
    const std::string section = manualOptions();
    std::size_t from = 0;
    OptionGroup group = optionTable().front().group;
    for (const OptionRow& row : optionTable()) {
        // The group starts out as that of the first row, so a change of group alone would miss the
        // first heading; the address comparison brings it in.
        if (row.group != group || &row == &optionTable().front()) {
            group = row.group;
            const std::size_t heading =
                section.find(".SS " + std::string(optionGroupTitle(group)) + "\n", from);
            ASSERT_NE(heading, std::string::npos) << optionGroupTitle(group);
            // The rows of a group must come after its heading, and the next heading after the last
            // row found.
            from = heading;
        }
        const std::string tagged = ".TP\n" + manualOptionTag(row) + "\n" + std::string(row.manual);
        const std::size_t at = section.find(tagged, from);
        ASSERT_NE(at, std::string::npos) << row.name;
        from = at + 1;
    }
}

// The roff macros used here alternate two fonts and join their arguments without a blank. The
// blank before the argument therefore has to be inside the quotes, as in " folder", or it would
// run into the option.
TEST(ManualOptions, TagsAnOptionInRoffAsItsArgumentAsks) {
    const struct {
        OptionId id;
        std::string_view tag;
    } cases[] = {
        {OptionId::BackupFolder, R"(.BI \-l " folder")"},
        {OptionId::OfxOutput, R"(.BI \-\-ofx " file")"},
        {OptionId::AccountType, R"(.BI \-t " name type")"},
        {OptionId::DateOrder, R"(.BR \-d " day" | month)"},
        {OptionId::FindBackups, R"(.BR \-\-find " [\fIfolder\fR ...]")"},
        {OptionId::CsvHeader, R"(.B \-\-header)"},
        {OptionId::Help, R"(.BR \-\-help ", " \-? ", " \(aq?\(aq)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manualOptionTag(optionRow(c.id)), c.tag);
    }
}

TEST(ManualPage, PutsTheOptionsInPlaceOfTheMarksLine) {
    const std::string page = ".SH OPTIONS\n" + std::string(kManualOptionsMark) +
                             ": written from the table\n.SH EXIT STATUS\n";
    // The whole line of the mark goes, with the words after the mark and its line feed, while the
    // lines around it stay.
    EXPECT_EQ(manualPage(page), ".SH OPTIONS\n" + manualOptions() + ".SH EXIT STATUS\n");
    // A page without the mark gives no result rather than a page that lacks its options.
    EXPECT_EQ(manualPage(".SH OPTIONS\n.SH EXIT STATUS\n"), std::nullopt);
}

TEST(CompletionScript, OffersEveryOptionAndWhatEachTakes) {
    // A tiny template with all three marks, each in a place of its own, so that the text put in
    // for each can be found again. The result is used unchecked because no mark is missing.
    const std::string script =
        *completionScript("F=%FOLDER_OPTION%\n%OPTION_CASES%\nW='%OPTIONS%'\n");
    // Skips the three characters of W=' to reach the first option; the list then runs to the
    // closing quote.
    const std::size_t words = script.find("W='") + 3;
    const std::string offered = " " + script.substr(words, script.find('\'', words) - words) + " ";
    for (const OptionRow& row : optionTable()) {
        EXPECT_NE(offered.find(" " + std::string(row.name) + " "), std::string::npos) << row.name;
        const std::string arm = caseArmOf(script, row.name);
        switch (row.argument) {
            case OptionArgument::None:
                EXPECT_EQ(arm, "") << row.name;
                break;
            case OptionArgument::File:
                // The line feed tells completion of files from that of folders, which goes on with
                // " -d".
                EXPECT_NE(arm.find("_filedir\n"), std::string::npos) << row.name;
                break;
            case OptionArgument::Folder:
                EXPECT_NE(arm.find("_filedir -d\n"), std::string::npos) << row.name;
                // The template has a single F= line, filled with the name of the option that takes
                // the backup folder.
                EXPECT_NE(script.find("F=" + std::string(row.name) + "\n"), std::string::npos);
                break;
            case OptionArgument::Choice:
                EXPECT_NE(arm.find("compgen -W '" + std::string(row.values) + "'"),
                          std::string::npos)
                    << row.name;
                break;
            case OptionArgument::AccountAndType:
                // The type is the second word after the option, so while it is being typed the
                // option stands two words back. This test lies outside the arm and is looked for
                // in the whole script.
                EXPECT_NE(script.find("[[ ${words[cword - 2]} == " + std::string(row.name) +
                                      " ]]; then\n        COMPREPLY=($(compgen -W '" +
                                      std::string(row.values) + "'"),
                          std::string::npos)
                    << row.name;
                // The first word after the option is an account, completed just as for an Account
                // row.
                [[fallthrough]];
            case OptionArgument::Account:
                EXPECT_NE(arm.find("_zynexport_accounts"), std::string::npos) << row.name;
                break;
            case OptionArgument::Folders:
                // The folders may be many, so the check looks at the first word of the command
                // line and holds for every word from the second on, not only for the one right
                // after the option.
                EXPECT_NE(script.find("[[ ${words[1]} == " + std::string(row.name) +
                                      " ]] && ((cword >= 2)); then\n        _filedir -d\n"),
                          std::string::npos)
                    << row.name;
                break;
            case OptionArgument::Date:
            case OptionArgument::Symbol:
                // These rows still need an arm, but it offers no words: a date or symbol is typed
                // by hand.
                EXPECT_NE(arm, "") << row.name;
                EXPECT_EQ(arm.find("COMPREPLY"), std::string::npos) << row.name;
                break;
        }
    }
    // One mark is missing here, %FOLDER_OPTION%, and that is enough for no script to be made.
    EXPECT_EQ(completionScript("%OPTION_CASES% %OPTIONS%"), std::nullopt);
}

}  // namespace
}  // namespace zyn
