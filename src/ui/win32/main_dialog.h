#pragma once

#include <windows.h>

namespace zyn::win {

// The main dialog (resource 101): every control writes its setting at once.
INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Refills the account list from the loaded list database and selects accountName's
// entry ("All" when no entry has that name).
void fillAccountCombo(HWND dialog);

}  // namespace zyn::win
