#pragma once

// Every option of the two programs, once: its names, what follows it, whether it may
// be given again, whether the Windows program's options file reads it too, and the
// words that tell it in zynexport's help and manual page. The option language's
// grammar, zynexport's argument walk, its help, its manual page's OPTIONS section and
// its bash completion all read this table; what an option sets is the grammar's and
// the command line's, by the option's id.

#include <cstddef>
#include <span>
#include <string_view>

namespace zyn {

enum class OptionId {
    BackupFolder,
    CsvOutput,
    QifOutput,
    OfxOutput,
    JournalOutput,
    BeancountOutput,
    GnucashOutput,
    DamagedOutput,
    CsvHeader,
    ListBackup,
    Quiet,
    FindBackups,
    FromDate,
    ToDate,
    Account,
    ClearedOnly,
    ReconciledOnly,
    OpeningBalances,
    DateOrder,
    YearDigits,
    DateSeparator,
    TimeSeparator,
    DecimalSymbol,
    AccountType,
    Utf8,
    Help,
    Version,
};

// What follows an option on the line; the completion offers by it.
enum class OptionArgument {
    None,            // nothing: a flag
    File,            // an output file's name; "-" is standard output
    Folder,          // a folder's name
    Date,            // a date, in the order -d chooses
    Account,         // an account's name
    Symbol,          // one printable ASCII character
    Choice,          // one of the option's values
    AccountAndType,  // an account's name, then one of the option's values
    Folders,         // every word after the option, each a folder
};

// The help's and the manual page's headings, in their order.
enum class OptionGroup { InputAndOutput, Selection, Formats, Information };
inline constexpr OptionGroup kOptionGroups[] = {OptionGroup::InputAndOutput, OptionGroup::Selection,
                                                OptionGroup::Formats, OptionGroup::Information};

struct OptionRow {
    OptionId id;
    std::string_view name;
    std::string_view aliases;  // other spellings, blank-separated
    OptionArgument argument;
    std::string_view argumentName;  // as the help writes it, "FILE"; empty for a choice
    std::string_view values;        // the words a Choice or a type takes, blank-separated
    bool repeatable;                // false: given once at most
    bool optionsFile;               // the Windows program's options file reads it too
    OptionGroup group;
    std::string_view help;    // the help's lines after the option's column, joined by \n
    std::string_view manual;  // the manual page's paragraphs in roff, after the tag
};

// The heading of a group: "Input and output", ...
std::string_view optionGroupTitle(OptionGroup group);

// Every option, in the order the help and the manual page list them.
std::span<const OptionRow> optionTable();

// The row of an option by its name or one of its aliases; null when none has it.
const OptionRow* findOption(std::string_view spelling);

// The row of an option by its id.
const OptionRow& optionRow(OptionId id);

// True when the text is one of the row's values.
bool isOptionValue(const OptionRow& row, std::string_view text);

// Calls the function with each blank-separated word of the text.
template <typename Function>
void forEachWord(std::string_view text, Function function) {
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        function(text.substr(0, blank));
        if (blank == std::string_view::npos) break;
        text.remove_prefix(blank + 1);
    }
}

}  // namespace zyn
