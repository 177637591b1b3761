#pragma once

#include <windows.h>

#include <string>

namespace zyn::win {

// Asks for an output file with the common save dialog, starting in the folder of the
// last file chosen (the current folder at first) with the filter chosen last. Returns
// the chosen path, and keeps its folder and filter; the empty text, with `cancelled`
// set, when the dialog ended without a choice.
std::string chooseSaveFile(HWND owner, const std::string& filterList, std::string& lastSaveFolder,
                           int& filterIndex, bool& cancelled);

}  // namespace zyn::win
