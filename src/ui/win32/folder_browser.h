#pragma once

#include <windows.h>

#include <string>

namespace zyn::win {

// Lets the user choose the folder of the backup files with the shell's folder
// browser. True when the chosen folder holds both files; backupFolder then holds it
// with a trailing backslash. Otherwise backupFolder keeps its former value.
bool browseForBackupFolder(HWND owner, std::string& backupFolder);

}  // namespace zyn::win
