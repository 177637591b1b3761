#pragma once

// The option language's words: blanks separate them, double quotes join an argument
// that holds blanks.

#include <istream>
#include <string>
#include <vector>

namespace zyn {

// The blanks that separate words: space, tab, line feed, carriage return, vertical
// tab and form feed.
bool isOptionBlank(char c);

// Cuts the text into blank-separated tokens, joining double-quoted arguments.
std::vector<std::string> readOptionTokens(std::istream& input);

}  // namespace zyn
