#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "options/option_table.h"

namespace zyn {

// How the help and the manual page write an option's names: the name, then each
// alias, a bare word (the ? of help) quoted as a shell needs it.
std::vector<std::string> optionSpellings(const OptionRow& row);

// What the help writes after the names: "FILE", "day|month", "[FOLDER...]".
std::string optionArgumentShown(const OptionRow& row);

// The option lists of zynexport's help, group by group, each group after a blank line:
// the names and argument in a column of 18, then the option's help lines.
std::string optionsHelp();

}  // namespace zyn
