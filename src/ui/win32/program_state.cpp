#include "program_state.h"

namespace zyn::win {

ListDatabase listDatabase;
TransactionDatabase transactionDatabase;
ExportSettings exportSettings;
std::string csvOutputPath;
std::string qifOutputPath;
std::string backupFolder;
std::string optionsFilePath;
std::string usageText;
std::vector<QifAccountType> qifAccountTypes;
int qifSelectedAccount = 0;
std::string lastSaveFolder;
HINSTANCE moduleInstance = nullptr;

ExportContext exportContext() {
    return {listDatabase,  transactionDatabase, exportSettings, backupFolder,
            csvOutputPath, qifOutputPath,       qifAccountTypes};
}

}  // namespace zyn::win
