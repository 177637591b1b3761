#pragma once

// The state of the Windows program for one run: made by the start, owned by runGui,
// handed to each dialog as its creation parameter.

#include <windows.h>

#include <string>
#include <vector>

#include "db/backup_loader.h"
#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_settings.h"
#include "ui/dialog_logic.h"

namespace zyn::win {

struct ProgramState {
    ListDatabase listDatabase;
    TransactionDatabase transactionDatabase;
    ExportSettings exportSettings;
    std::string csvOutputPath;
    std::string qifOutputPath;
    std::string backupFolder;  // ends in a backslash whenever it is not empty
    std::string optionsFilePath;
    BackupLoad backupLoad;  // the last load of the folder's databases
    std::vector<QifAccountType> qifAccountTypes;
    int qifSelectedAccount = 0;  // position in qifAccountTypes the QIF dialog edits
    // Where the save dialog starts, and the filter chosen in it last.
    std::string lastSaveFolder;
    int saveFilterIndex = 1;
    HINSTANCE moduleInstance = nullptr;

    // The state an export button works on.
    ExportContext exportContext();
};

// Opens a dialog of the program's resources, modal, with the state as its creation
// parameter.
INT_PTR openDialog(ProgramState& state, int resourceId, HWND owner, DLGPROC procedure);

// Keeps the state given at the dialog's creation with the dialog (WM_INITDIALOG's
// parameter); null before that message.
void keepState(HWND dialog, LPARAM creationParameter);
ProgramState* stateOf(HWND dialog);

}  // namespace zyn::win
