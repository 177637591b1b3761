#pragma once

// What zynexport says about the load of the backup: the files it could not use, and
// the damage of the files it loaded.

#include <ostream>
#include <string>

#include "db/backup_loader.h"

namespace zyn {

// One message line per file that did not load: missing files together, named; a
// file that cannot be read with the system's reason; a refused file with its
// loader's message. True when both files loaded.
bool reportLoadFailures(std::ostream& errors, const std::string& backupFolder,
                        const BackupLoad& load);

// One warning line per damaged file: the load's damage report. True when there was any.
bool reportDamage(std::ostream& errors, const BackupLoad& load);

// "ZYNTransDB.pdb: 65 records listed, 63 read whole, 2 damaged", for the listing, then
// the load's damage report and notes, one indented line each.
std::string recordCountsLine(std::string_view fileName, const LoadResult& result);

}  // namespace zyn
