/*
 * Builds the paths of the backup files and answers simple questions about the folder they lie in.
 */
#include "db/backup_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace zyn {

void appendFolderSeparator(std::string& folder) {
    if (!folder.empty() && folder.back() != folderSeparator()) {
        folder.push_back(folderSeparator());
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
    // Being able to open a file is the whole test; its content is not looked at.
    if (!listFile.is_open()) {
        return false;
    }
    const std::ifstream transactionFile(backupFilePath(backupFolder, kTransactionDatabaseFileName));
    return transactionFile.is_open();
}

// Separators at the end are removed first, because a system may fail to resolve a file's name that
// ends in one. A lone separator, the root, stays. With the error code, a failed lookup does not
// throw but counts as not existing, so the answer is false.
bool namesNoFolder(const std::string& backupFolder) {
    std::string name = backupFolder;
    while (name.size() > 1 && name.back() == folderSeparator()) name.pop_back();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace zyn
