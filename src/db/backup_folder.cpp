#include "db/backup_folder.h"

#include <fstream>

namespace zyn {

void appendFolderSeparator(std::string& folder) {
    if (!folder.empty() && folder.back() != kFolderSeparator) {
        folder.push_back(kFolderSeparator);
    }
}

std::string backupFilePath(std::string_view backupFolder, std::string_view fileName) {
    std::string path(backupFolder);
    appendFolderSeparator(path);
    path.append(fileName);
    return path;
}

bool backupFilesPresent(const std::string& backupFolder) {
    // Both streams close when they go out of scope, on every path.
    const std::ifstream listFile(backupFilePath(backupFolder, kListDatabaseFileName));
    if (!listFile.is_open()) {
        return false;
    }
    const std::ifstream transactionFile(backupFilePath(backupFolder, kTransactionDatabaseFileName));
    return transactionFile.is_open();
}

}  // namespace zyn
