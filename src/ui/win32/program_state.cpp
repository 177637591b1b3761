/*
 * Carries one ProgramState into the dialogs by pointer. openDialog passes its address as the
 * creation parameter, keepState stores that in the dialog's DWLP_USER slot and stateOf reads it
 * back, so the state must outlive the dialog.
 */
#include "program_state.h"

namespace zyn::win {

ExportContext ProgramState::exportContext() {
    return {listDatabase,  transactionDatabase, exportSettings,  backupFolder,
            csvOutputPath, qifOutputPath,       qifAccountTypes, backupLoad};
}

INT_PTR openDialog(ProgramState& state, int resourceId, HWND owner, DLGPROC procedure) {
    return DialogBoxParamA(state.moduleInstance, MAKEINTRESOURCEA(resourceId), owner, procedure,
                           reinterpret_cast<LPARAM>(&state));
}

void keepState(HWND dialog, LPARAM creationParameter) {
    SetWindowLongPtrA(dialog, DWLP_USER, creationParameter);
}

ProgramState* stateOf(HWND dialog) {
    return reinterpret_cast<ProgramState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

}  // namespace zyn::win
