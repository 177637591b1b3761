#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zyn::fuzz {

// Reads the input as option text, applies it, builds the help text and the options
// file, and reads that file back. Empty when everything held; otherwise what went wrong.
std::string runOptionInput(const std::uint8_t* data, std::size_t size);

}  // namespace zyn::fuzz
