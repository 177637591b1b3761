#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zyn {

// The marks of the completion's template: the name of the option that names the
// backup folder, the shell code that offers what follows an option, and the options.
inline constexpr std::string_view kCompletionFolderOptionMark = "%FOLDER_OPTION%";
inline constexpr std::string_view kCompletionCasesMark = "%OPTION_CASES%";
inline constexpr std::string_view kCompletionOptionsMark = "%OPTIONS%";

// The bash code that completes the word after an option: the type after -t's account,
// the folders after --find, then a case by the word before, grouped by what the
// options take (files, folders, values, accounts, nothing).
std::string completionCases();

// The completion script: the template with its marks filled in; nothing when a mark
// is missing.
std::optional<std::string> completionScript(std::string_view scriptTemplate);

}  // namespace zyn
