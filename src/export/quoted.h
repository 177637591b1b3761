#pragma once

#include <string>
#include <string_view>

namespace zyn {

// A name or a value as the messages show it: between double quotes.
inline std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('"');
    result.append(text);
    result.push_back('"');
    return result;
}

}  // namespace zyn
