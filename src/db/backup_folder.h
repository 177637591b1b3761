#pragma once

#include <string>
#include <string_view>

namespace zyn {

inline constexpr std::string_view kListDatabaseFileName = "ZYNListDB.pdb";
inline constexpr std::string_view kTransactionDatabaseFileName = "ZYNTransDB.pdb";
inline constexpr std::string_view kBackupFilesMissingMessage =
    "Unable to locate ZYN's backup files";

// The separator a folder gets when it lacks one: a backslash on Windows, '/' elsewhere.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

// Appends kFolderSeparator to a non-empty folder whose last character is not one.
void appendFolderSeparator(std::string& folder);

// The folder text directly followed by the file name; no separator is added.
std::string backupFilePath(const std::string& backupFolder, std::string_view fileName);

// True when both database files in the folder can be opened for reading.
bool backupFilesPresent(const std::string& backupFolder);

}  // namespace zyn
