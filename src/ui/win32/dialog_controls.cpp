/*
 * Gives the dialogs a shared message procedure and a few control helpers. handleDialogMessage
 * fetches the program state tied to the window and passes it to the dialog's own handlers, whose
 * answer becomes the TRUE or FALSE returned to the system.
 */
#include "dialog_controls.h"

#include "ui/dialog_logic.h"

namespace zyn::win {

namespace {

ScreenRect toScreenRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

int askList(HWND dialog, int listId, UINT question) {
    return static_cast<int>(SendDlgItemMessageA(dialog, listId, question, 0, 0));
}

void setCheckBox(HWND dialog, int id, bool checked) {
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

INT_PTR handleDialogMessage(const DialogHandlers& handlers, HWND dialog, UINT message,
                            WPARAM wParam, LPARAM lParam) {
    // Must come before stateOf: WM_INITDIALOG is the message whose lParam carries the value the
    // dialog was opened with.
    if (message == WM_INITDIALOG) keepState(dialog, lParam);
    ProgramState* state = stateOf(dialog);
    if (state == nullptr) return FALSE;  // messages that come before WM_INITDIALOG
    switch (message) {
        case WM_INITDIALOG:
            handlers.initialise(dialog, *state);
            // TRUE here would make the system give a control the keyboard focus.
            return FALSE;
        case WM_NOTIFY:
            return handlers.notify != nullptr &&
                           handlers.notify(*state, *reinterpret_cast<const NMHDR*>(lParam))
                       ? TRUE
                       : FALSE;
        case WM_COMMAND:
            // The low word is the control's id, the high word its notification code.
            return handlers.command(dialog, *state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        case WM_SYSCOMMAND:
            if (wParam != SC_CLOSE) return FALSE;
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

void centreOnWorkArea(HWND window) {
    RECT workArea = {};
    RECT windowRect = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    GetWindowRect(window, &windowRect);
    const ScreenPoint position = centredPosition(toScreenRect(workArea), toScreenRect(windowRect));
    // The flags make the call ignore the zero size and the null insert-after window.
    SetWindowPos(window, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace zyn::win
