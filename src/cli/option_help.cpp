/*
 * Formats option rows for the program's help. optionsHelp goes through the groups and has
 * appendOption lay out each row from optionSpellings and optionArgumentShown. The last two are
 * also open to other callers, so that names are spelled alike wherever they are shown.
 */
#include "cli/option_help.h"

namespace zyn {

namespace {

// The help lines start in this column; names that reach it take a line of their own.
constexpr std::size_t kHelpColumn = 18;

void appendOption(const OptionRow& row, std::string& text) {
    // The label begins as one blank, so a length above 1 means that a spelling is already there
    // and a comma is due.
    std::string label = " ";
    for (const std::string& spelling : optionSpellings(row)) {
        label += (label.size() > 1 ? ", " : " ") + spelling;
    }
    const std::string argument = optionArgumentShown(row);
    if (!argument.empty()) label += " " + argument;
    text += label;
    // The test is strict so that at least one blank parts label and help. "  -o FILE" has 9
    // characters and gets 9 blanks; a label of exactly 18 sends the help to the next line.
    if (label.size() < kHelpColumn) {
        text.append(kHelpColumn - label.size(), ' ');
    } else {
        text += "\n" + std::string(kHelpColumn, ' ');
    }
    for (char ch : row.help) {
        text += ch;
        // Line breaks inside the help text are followed by the same indent, which keeps
        // continuation lines in the column.
        if (ch == '\n') text.append(kHelpColumn, ' ');
    }
    text += "\n";
}

}  // namespace

std::vector<std::string> optionSpellings(const OptionRow& row) {
    std::vector<std::string> spellings{std::string(row.name)};
    forEachWord(row.aliases, [&](std::string_view alias) {
        spellings.push_back(alias.starts_with("-") ? std::string(alias)
                                                   : "'" + std::string(alias) + "'");
    });
    return spellings;
}

std::string optionArgumentShown(const OptionRow& row) {
    switch (row.argument) {
        case OptionArgument::None:
            return {};
        case OptionArgument::Choice: {
            std::string values;
            forEachWord(row.values, [&](std::string_view value) {
                if (!values.empty()) values += "|";
                values += value;
            });
            return values;
        }
        case OptionArgument::Folders:
            return "[" + std::string(row.argumentName) + "...]";
        default:
            return std::string(row.argumentName);
    }
}

std::string optionsHelp() {
    std::string text;
    for (OptionGroup group : kOptionGroups) {
        text += "\n";
        // Help and version stand apart by the blank line alone.
        if (group != OptionGroup::Information) text += std::string(optionGroupTitle(group)) + ":\n";
        // The whole table is scanned once per group, so rows of a group need not be adjacent in
        // it.
        for (const OptionRow& row : optionTable()) {
            if (row.group == group) appendOption(row, text);
        }
    }
    return text;
}

}  // namespace zyn
