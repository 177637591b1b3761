#pragma once

// The program-wide state of the Windows program: one of each for the whole run.

#include <windows.h>

#include <string>
#include <vector>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_settings.h"
#include "ui/dialog_logic.h"

namespace zyn::win {

extern ListDatabase listDatabase;
extern TransactionDatabase transactionDatabase;
extern ExportSettings exportSettings;
extern std::string csvOutputPath;
extern std::string qifOutputPath;
extern std::string backupFolder;  // ends in a backslash whenever it is not empty
extern std::string optionsFilePath;
extern std::string usageText;
extern std::vector<QifAccountType> qifAccountTypes;
extern int qifSelectedAccount;  // position in qifAccountTypes the QIF dialog edits
extern std::string lastSaveFolder;
extern HINSTANCE moduleInstance;

// The state an export button works on.
ExportContext exportContext();

}  // namespace zyn::win
