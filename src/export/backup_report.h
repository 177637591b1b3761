#pragma once

// What the programs say about the load of the backup: the files they could not use,
// and the damage of the files they loaded.

#include <string>
#include <string_view>
#include <vector>

#include "db/backup_loader.h"

namespace zyn {

// True when neither backup file is there.
bool bothBackupFilesMissing(const BackupLoad& load);

// One message per file that did not load: missing files together, named; a file that
// cannot be read with the system's reason; a refused file with its loader's message.
// Empty when both files loaded. The folder is named as the user knows it; an empty
// one by `unnamedFolder`.
std::vector<std::string> loadFailureMessages(const std::string& backupFolder,
                                             const BackupLoad& load,
                                             std::string_view unnamedFolder = "the current folder");

// One warning per damaged file: the load's damage report.
std::vector<std::string> damageWarnings(const BackupLoad& load);

// "ZYNTransDB.pdb: 65 records listed, 63 read whole, 2 damaged", for the listing, then
// the load's damage report and notes, one indented line each.
std::string recordCountsLine(std::string_view fileName, const LoadResult& result);

}  // namespace zyn
