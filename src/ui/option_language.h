#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_settings.h"

namespace zyn {

inline constexpr std::string_view kOptionsFileName = "ZYNExportWinOptions.txt";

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

// Cuts the text into whitespace-separated tokens, joining double-quoted arguments.
std::vector<std::string> readOptionTokens(std::istream& input);

// True for the options that take an argument ("-from", "-to", "-a", ...).
bool optionTakesArgument(std::string_view token);

// Sets the targets from the tokens; the date texts are converted after the last
// token, with the final monthFirst.
std::vector<PassedOverOption> applyOptionTokens(const std::vector<std::string>& tokens,
                                                OptionTargets targets);

std::string buildUsageText(std::string_view programWord);

// The persistent settings as option lines, each ended by CR LF.
std::string optionsFileText(const ExportSettings& settings, const std::string& backupFolder);
// Writes optionsFileText to the path (created or truncated); false when it cannot.
bool writeOptionsFile(const std::string& optionsFilePath, const ExportSettings& settings,
                      const std::string& backupFolder);

}  // namespace zyn
