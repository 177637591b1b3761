/*
 * Turns the option table into the roff text of the manual's OPTIONS section and splices it into
 * the page template. manualPage finds the mark's line, manualOptions walks the groups and their
 * rows, and manualOptionTag picks the font macro that suits what an option takes.
 */
#include "cli/manual_options.h"

#include "cli/option_help.h"

namespace zyn {

namespace {

// A text as roff shows it literally: a hyphen is a minus sign, a quote a straight one.
std::string roff(std::string_view text) {
    std::string out;
    for (char ch : text) {
        if (ch == '-') {
            out += "\\-";
        } else if (ch == '\'') {
            out += "\\(aq";
        } else {
            out += ch;
        }
    }
    return out;
}

// The manual writes argument names in small letters, in italics.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        // Only ASCII letters change, independent of the locale: FOLDER becomes folder.
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::string manualOptionTag(const OptionRow& row) {
    const std::string name = roff(row.name);
    switch (row.argument) {
        case OptionArgument::None: {
            if (row.aliases.empty()) return ".B " + name;
            // Alternating fonts: each spelling bold, the commas between them roman.
            std::string tag = ".BR";
            // The bare ".BR" is 3 characters long, so the length tells the first spelling from
            // later ones. Two spellings give .BR A ", " B, where the quoted comma falls on the
            // roman turn.
            for (const std::string& spelling : optionSpellings(row)) {
                tag += (tag.size() > 3 ? " \", \" " : " ") + roff(spelling);
            }
            return tag;
        }
        case OptionArgument::Choice: {
            std::string tag = ".BR " + name;
            bool first = true;
            // .BR joins its arguments without blanks and alternates bold and roman. For the values
            // day and month the tag ends in " day" | month, so the bar is bold, both values are
            // roman, and the blank inside the quotes sets them off from the name.
            forEachWord(row.values, [&](std::string_view value) {
                tag += first ? " \" " + std::string(value) + "\"" : " | " + std::string(value);
                first = false;
            });
            return tag;
        }
        case OptionArgument::Folders:
            return ".BR " + name + " \" [\\fI" + lowerCase(row.argumentName) + "\\fR ...]\"";
        default:
            return ".BI " + name + " \" " + lowerCase(row.argumentName) + "\"";
    }
}

std::string manualOptions() {
    std::string text;
    for (OptionGroup group : kOptionGroups) {
        text += ".SS " + std::string(optionGroupTitle(group)) + "\n";
        for (const OptionRow& row : optionTable()) {
            // Rows keep their table order within a group; one whose group is not in kOptionGroups
            // would not appear.
            if (row.group != group) continue;
            text += ".TP\n" + manualOptionTag(row) + "\n";
            text += row.manual;
            text += "\n";
        }
    }
    return text;
}

std::optional<std::string> manualPage(std::string_view pageTemplate) {
    // The line break in the search text ties the mark to the start of a line, so a mark on the
    // template's very first line is not found.
    const std::size_t at = pageTemplate.find("\n" + std::string(kManualOptionsMark));
    if (at == std::string_view::npos) return std::nullopt;
    // The rest of the mark's line is dropped up to its line break, which must exist even when the
    // mark is on the last line.
    const std::size_t end = pageTemplate.find('\n', at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(pageTemplate.substr(0, at + 1)) + manualOptions() +
           std::string(pageTemplate.substr(end + 1));
}

}  // namespace zyn
