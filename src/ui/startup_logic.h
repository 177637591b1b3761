#pragma once

// The start-up decisions of the Windows program that need no window system: the
// program's own word, the help request, where the options file lives and which
// single source the options come from.

#include <string>
#include <string_view>
#include <vector>

#include "db/backup_loader.h"

namespace zyn {

inline constexpr std::string_view kHelpCaption = "Command Line Arguments";
inline constexpr std::string_view kWarningCaption = "Warning";
inline constexpr std::string_view kCommonControlsFailedMessage =
    "Unable to initialize Common controls";

// Exit codes besides the main dialog's own result.
inline constexpr int kExitHelpShown = 1;
inline constexpr int kExitNoBackupFolder = 1;
inline constexpr int kExitCommonControlsFailed = 0;

// The first word of the full command line, cut at the option language's blanks.
// Quotes are ordinary characters: a quoted program path holding a blank gives the
// part before the blank.
std::string programWord(std::string_view commandLine);

// The Windows program's help request: the first character of the argument text, or
// its second, is "?".
bool hasQuestionMarkFirstOrSecond(std::string_view argumentText);

// The options file beside the program file: the path up to and including its last
// backslash (nothing when it has none), then the options file's name.
std::string optionsFilePathBeside(std::string_view programFilePath);

// The text the option tokens are read from: the whole options file when it can be
// opened (even when it is empty), otherwise the argument text. Never both.
struct OptionSource {
    bool fromOptionsFile = false;
    std::string text;
};
OptionSource readOptionSource(const std::string& optionsFilePath, std::string_view argumentText);

}  // namespace zyn
