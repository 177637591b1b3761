#pragma once

#include <string>
#include <string_view>

namespace zyn {

// The help the Windows program shows for a help request, around the program's word.
std::string buildUsageText(std::string_view programWord);

}  // namespace zyn
