#pragma once

// Small helpers for the dialogs' controls.

#include <windows.h>

#include <string>

#include "program_state.h"

namespace zyn::win {

// Inserts the entries at positions 0, 1, ... of a combo box (CB_INSERTSTRING) or a
// list box (LB_INSERTSTRING); inserting at a position keeps the given order even in
// a sorted list.
template <typename Entries>
void insertEntries(HWND control, UINT insertMessage, const Entries& entries) {
    WPARAM position = 0;
    for (const auto& entry : entries) {
        const std::string text(entry);
        SendMessageA(control, insertMessage, position++, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

// The answer of a list to a question without parameters (selection, count).
int askList(HWND dialog, int listId, UINT question);
void setCheckBox(HWND dialog, int id, bool checked);

// What a dialog procedure does with the messages it handles, on the program state the
// dialog was opened with. Both dialogs end with result 0 on the close command (the
// caption's close box, the system menu, Alt+F4), set no keyboard focus on opening,
// and leave every other message to the system.
struct DialogHandlers {
    void (*initialise)(HWND dialog, ProgramState& state);
    // True when the command was handled.
    bool (*command)(HWND dialog, ProgramState& state, int id, int notification);
    bool (*notify)(ProgramState& state, const NMHDR& header);  // may be null
};

INT_PTR handleDialogMessage(const DialogHandlers& handlers, HWND dialog, UINT message,
                            WPARAM wParam, LPARAM lParam);

// Moves the window to the centre of the desktop's work area, keeping its size.
void centreOnWorkArea(HWND window);

}  // namespace zyn::win
