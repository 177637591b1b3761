#pragma once

// The option language's grammar: what each option of the options file sets (the
// options themselves are rows of option_table.h). Both programs read their options
// through it.

#include <string>
#include <string_view>
#include <vector>

#include "export/export_settings.h"

namespace zyn {

// The values the option language sets besides ExportSettings; the front ends own them.
struct OptionTargets {
    ExportSettings& settings;
    std::string& csvOutputPath;
    std::string& qifOutputPath;
    std::string& backupFolder;
};

// A token, or an option with its argument, that applyOptionTokens passed over. The
// Windows program ignores these; the command-line program reports them.
struct PassedOverOption {
    enum class Reason {
        UnknownToken,     // matches no option
        MissingArgument,  // an option that needs an argument came last
        IgnoredValue,     // a -d or -y value other than the listed ones
        InvalidDate,      // a -from or -to text that gives day number 0
    };
    Reason reason;
    std::string option;    // the token itself
    std::string argument;  // the argument, for IgnoredValue and InvalidDate
};

// True for the options of the options file that take an argument ("-from", "-a", ...).
bool optionTakesArgument(std::string_view token);

// Sets the targets from the tokens; the date texts are converted after the last
// token, with the final monthFirst.
std::vector<PassedOverOption> applyOptionTokens(const std::vector<std::string>& tokens,
                                                OptionTargets targets);

}  // namespace zyn
