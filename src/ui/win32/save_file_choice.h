#pragma once

#include <windows.h>

#include <string>

namespace zyn::win {

// Asks for an output file with the common save dialog, starting in the folder of the
// last file chosen (the current folder at first). Returns the chosen path; the empty
// text, with `cancelled` set, when the dialog ended without a choice.
std::string chooseSaveFile(HWND owner, const std::string& filterList, int& filterIndex,
                           bool& cancelled);

}  // namespace zyn::win
