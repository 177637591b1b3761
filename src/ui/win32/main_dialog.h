#pragma once

#include <windows.h>

namespace zyn::win {

// The main dialog (resource 101): every control writes its setting at once.
INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace zyn::win
