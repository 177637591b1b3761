#pragma once

// Where the backup files lie: their names, the folder separator, and whether both are there.

#include <string>
#include <string_view>

namespace zyn {

inline constexpr std::string_view kListDatabaseFileName = "ZYNListDB.pdb";
inline constexpr std::string_view kTransactionDatabaseFileName = "ZYNTransDB.pdb";
inline constexpr std::string_view kBackupFilesMissingMessage =
    "Unable to locate ZYN's backup files";

// The separator a folder gets when it lacks one: a backslash on Windows, '/' elsewhere;
// each platform's file of the folder's system calls says which.
char folderSeparator();

// Appends folderSeparator() to a non-empty folder whose last character is not one:
// the form in which the programs keep and show a backup folder.
void appendFolderSeparator(std::string& folder);

// The path of a file in the backup folder: the folder, a separator when the folder
// is not empty and does not end in one, then the file name. An empty folder is the
// current one. Every path to a backup file is made here.
std::string backupFilePath(std::string_view backupFolder, std::string_view fileName);

// True when both database files in the folder can be opened for reading.
bool backupFilesPresent(const std::string& backupFolder);

// True when the folder's name (a separator at its end or not) leads to something that
// exists and is no folder: a file, a device.
bool namesNoFolder(const std::string& backupFolder);

}  // namespace zyn
