#pragma once

#include <windows.h>

namespace zyn::win {

// The QIF account type dialog (resource 105): assigns a Quicken account type to each
// account and runs the QIF export.
INT_PTR CALLBACK qifAccountTypeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace zyn::win
