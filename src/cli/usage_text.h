#pragma once

#include <string>

namespace zyn {

// The help that zynexport prints for --help.
std::string commandLineUsage();

// "zynexport " followed by the version number.
std::string commandLineVersion();

}  // namespace zyn
