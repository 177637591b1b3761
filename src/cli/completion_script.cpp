/*
 * Builds bash completion code from the option table and fills it into a template. completionScript
 * replaces three marks and gathers in one flag whether each was present. completionCases writes
 * the largest part: first the tests that depend on word positions, then a case on the previous
 * word whose branches are grouped by what the options take. The emitted tests and branches end in
 * a return, so the first one that matches decides what is offered.
 */
#include "cli/completion_script.h"

#include <initializer_list>

#include "options/option_table.h"

namespace zyn {

namespace {

// The names of the rows of the kinds given, as a case pattern: "-a | -t".
std::string casePattern(std::initializer_list<OptionArgument> kinds) {
    std::string pattern;
    for (const OptionRow& row : optionTable()) {
        for (OptionArgument kind : kinds) {
            // Names come out in table order, whatever the order of the kinds. The result is empty
            // when no row takes one of them.
            if (row.argument != kind) continue;
            if (!pattern.empty()) pattern += " | ";
            pattern += row.name;
        }
    }
    return pattern;
}

void appendCase(const std::string& pattern, std::string_view body, std::string& text) {
    // An empty pattern would leave a lone ")" in the script, which bash rejects, so a kind without
    // options gets no branch.
    if (pattern.empty()) return;
    text += "        " + pattern + ")\n";
    text += body;
    // The return leaves the enclosing shell function, so code after esac runs only when no branch
    // matched.
    text += "            return\n            ;;\n";
}

// compgen splits the quoted list at blanks and keeps the values that start with the word being
// typed. The single quotes mean that a value must not contain an apostrophe.
std::string offerValues(const OptionRow& row) {
    return "            COMPREPLY=($(compgen -W '" + std::string(row.values) + "' -- \"$cur\"))\n";
}

// Replaces every place of the mark; found turns false when there is none.
void replaceMark(std::string& text, std::string_view mark, const std::string& by, bool& found) {
    std::size_t at = text.find(mark);
    if (at == std::string::npos) found = false;
    // The search resumes behind the inserted text, so a replacement that held the mark itself
    // could not loop forever. The flag is only ever cleared here, which lets several calls share
    // it.
    for (; at != std::string::npos; at = text.find(mark, at + by.size())) {
        text.replace(at, mark.size(), by);
    }
}

}  // namespace

std::string completionCases() {
    std::string text;
    for (const OptionRow& row : optionTable()) {
        if (row.argument != OptionArgument::AccountAndType) continue;
        text += "    # " + std::string(row.name) +
                " takes two words: the account name, then its QIF account type.\n";
        // While the type is typed, the word before it is the account name, so the case on $prev
        // cannot recognise it. In "-t Visa cc" the word two places back is -t. This test has to
        // precede the case, or an account named like an option would be taken for that option.
        text += "    if ((cword >= 2)) && [[ ${words[cword - 2]} == " + std::string(row.name) +
                " ]]; then\n";
        text += "        COMPREPLY=($(compgen -W '" + std::string(row.values) +
                "' -- \"$cur\"))\n        return\n    fi\n\n";
    }
    for (const OptionRow& row : optionTable()) {
        if (row.argument != OptionArgument::Folders) continue;
        text += "    # " + std::string(row.name) + " takes folders only.\n";
        // The option counts only as the first argument, and then every later word is completed as
        // a folder, not just the one right after it.
        text += "    if [[ ${words[1]} == " + std::string(row.name) +
                " ]] && ((cword >= 2)); then\n        _filedir -d\n        return\n    fi\n\n";
    }
    text += "    case $prev in\n";
    appendCase(casePattern({OptionArgument::File}), "            _filedir\n", text);
    appendCase(casePattern({OptionArgument::Folder}), "            _filedir -d\n", text);
    for (const OptionRow& row : optionTable()) {
        if (row.argument == OptionArgument::Choice)
            appendCase(std::string(row.name), offerValues(row), text);
    }
    appendCase(casePattern({OptionArgument::Account, OptionArgument::AccountAndType}),
               "            # The backup's accounts, when " +
                   std::string(optionRow(OptionId::BackupFolder).name) +
                   " names it.\n"
                   "            local IFS=$'\\n'\n"
                   "            COMPREPLY=($(compgen -W \"$(_zynexport_accounts)\" -- \"$cur\"))\n"
                   "            ((${#COMPREPLY[@]})) && COMPREPLY=($(printf '%q\\n' "
                   "\"${COMPREPLY[@]}\"))\n",
               text);
    // The body is only a shell comment, but the branch still matters: its return keeps the code
    // after esac from running for these options.
    appendCase(casePattern({OptionArgument::Date, OptionArgument::Symbol}),
               "            # A date or a character: nothing to offer.\n", text);
    text += "    esac";  // the mark's line ends it
    return text;
}

std::optional<std::string> completionScript(std::string_view scriptTemplate) {
    std::string options;
    for (const OptionRow& row : optionTable()) {
        if (!options.empty()) options += " ";
        // Only the main names are listed; aliases are left out.
        options += row.name;
    }
    std::string text(scriptTemplate);
    bool found = true;
    replaceMark(text, kCompletionFolderOptionMark,
                std::string(optionRow(OptionId::BackupFolder).name), found);
    // Each replacement also searches the text that earlier ones inserted, so the case code must
    // not contain the options mark.
    replaceMark(text, kCompletionCasesMark, completionCases(), found);
    replaceMark(text, kCompletionOptionsMark, options, found);
    if (!found) return std::nullopt;
    return text;
}

}  // namespace zyn
