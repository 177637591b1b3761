/*
 * Makes the start-up decisions as plain functions of strings, with readOptionSource alone touching
 * the file system, to try the options file before falling back to the argument text.
 */
#include "ui/startup_logic.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "db/backup_folder.h"
#include "options/option_tokens.h"
#include "ui/options_file.h"

namespace zyn {

std::string programWord(std::string_view commandLine) {
    std::size_t begin = 0;
    while (begin < commandLine.size() && isOptionBlank(commandLine[begin])) ++begin;
    std::size_t end = begin;
    while (end < commandLine.size() && !isOptionBlank(commandLine[end])) ++end;
    return std::string(commandLine.substr(begin, end - begin));
}

bool hasQuestionMarkFirstOrSecond(std::string_view argumentText) {
    // The lengths are tested before the characters, so empty and one-character texts are fine; "?"
    // and "/?" both match.
    return (!argumentText.empty() && argumentText[0] == '?') ||
           (argumentText.size() >= 2 && argumentText[1] == '?');
}

std::string optionsFilePathBeside(std::string_view programFilePath) {
    const std::size_t lastBackslash = programFilePath.rfind('\\');
    std::string path;
    // The backslash is kept as the separator; without one, the bare file name is resolved against
    // the current directory.
    if (lastBackslash != std::string_view::npos)
        path = programFilePath.substr(0, lastBackslash + 1);
    path += kOptionsFileName;
    return path;
}

OptionSource readOptionSource(const std::string& optionsFilePath, std::string_view argumentText) {
    std::ifstream file(optionsFilePath);
    if (!file.is_open()) return {false, std::string(argumentText)};
    return {true, std::string(std::istreambuf_iterator<char>(file), {})};
}

}  // namespace zyn
