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

// Where the report is shown; each place frames the same findings its own way.
enum class ReportFrame {
    // Lines for standard error. Every file that did not load is named with why: missing
    // files together, a file that cannot be read with the system's reason, a refused
    // file with its loader's message. A damaged file's report starts "warning: ".
    CommandLine,
    // The Windows program after loading a folder: a refused file's message only (a file
    // that cannot be read shows nothing yet; one cut short is named). A damaged file's
    // report is a sentence of its own; the program shows them together in one box.
    WindowsLoad,
    // The Windows program's export buttons: every file that did not load, refused or
    // with the system's reason.
    WindowsExport,
};

// The finished lines of what the load did: front ends choose only where they go.
struct BackupLoadReport {
    std::vector<std::string> errors;    // one per file that did not load; empty when both did
    std::vector<std::string> warnings;  // one per damaged file: its damage report
};
// The folder is named as the user knows it; an empty one by `unnamedFolder`.
BackupLoadReport backupLoadReport(const std::string& backupFolder, const BackupLoad& load,
                                  ReportFrame frame,
                                  std::string_view unnamedFolder = "the current folder");

// "ZYNTransDB.pdb: 65 records listed, 63 read whole, 2 damaged", for the listing, then
// the load's damage report and notes, one indented line each.
std::string recordCountsLine(std::string_view fileName, const LoadResult& result);

}  // namespace zyn
