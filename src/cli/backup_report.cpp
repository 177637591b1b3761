/*
 * Words the outcome of loading the two database files. reportLoadFailures tells which files could
 * not be used, reportDamage warns about records lost in files that did load, and recordCountsLine
 * gives the counts for a listing. The first two pair each file name with its LoadResult and go
 * through the pairs in a fixed order, list database first, which also sets the order of the
 * messages.
 */
#include "cli/backup_report.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include "cli/command_run.h"
#include "cli/quoted.h"
#include "db/backup_folder.h"

namespace zyn {

namespace {

// Holds a reference into the BackupLoad, so it must not outlive the load it was made from.
struct BackupFile {
    std::string_view name;
    const LoadResult& result;
};

// ENOTDIR counts as missing too: it arises when a part of the path is not a folder, so the file
// cannot exist there.
bool isMissing(const LoadResult& result) {
    return result.status == LoadStatus::CannotRead &&
           (result.systemError == ENOENT || result.systemError == ENOTDIR);
}

// Neither database could be looked for: the folder's name leads to a file or a device.
template <std::size_t count>
bool notAFolder(const std::string& backupFolder, const BackupFile (&files)[count]) {
    // One file with another error is enough to rule this out. When both have ENOTDIR,
    // namesNoFolder still has to confirm it for the folder's own name.
    for (const BackupFile& file : files)
        if (file.result.systemError != ENOTDIR) return false;
    return namesNoFolder(backupFolder);
}

// An empty folder name would otherwise show as a pair of quotes with nothing between.
std::string folderDescription(const std::string& folder) {
    return folder.empty() ? "the current folder" : quoted(folder);
}

}  // namespace

bool reportLoadFailures(std::ostream& errors, const std::string& backupFolder,
                        const BackupLoad& load) {
    const BackupFile files[] = {{kListDatabaseFileName, load.list},
                                {kTransactionDatabaseFileName, load.transactions}};
    std::vector<std::string_view> missing;
    for (const BackupFile& file : files) {
        if (isMissing(file.result)) missing.push_back(file.name);
    }
    // Two missing files share one message, whichever wording applies, and the loop further down
    // skips them so that they are not told again.
    if (!missing.empty() && notAFolder(backupFolder, files)) {
        printMessage(errors, std::string(kBackupFilesMissingMessage) + " in " +
                                 folderDescription(backupFolder) + ": it is not a folder");
    } else if (!missing.empty()) {
        std::string message = std::string(kBackupFilesMissingMessage) + " in " +
                              folderDescription(backupFolder) + ": " + std::string(missing[0]);
        // There are two files, so missing[1] is the last there can be: "A and B are missing", or
        // "A is missing".
        if (missing.size() > 1) message += " and " + std::string(missing[1]);
        message += missing.size() > 1 ? " are missing" : " is missing";
        printMessage(errors, message);
    }
    for (const BackupFile& file : files) {
        if (file.result.ok() || isMissing(file.result)) continue;
        if (file.result.status == LoadStatus::OutOfMemory) {
            // The order of these branches matters: memory and cut-short files are picked by status
            // before the loader's own message is considered, and the system's reason is the last
            // resort.
            printMessage(
                errors, "out of memory reading " + quoted(backupFilePath(backupFolder, file.name)));
        } else if (file.result.status == LoadStatus::CutShort) {
            printMessage(errors, refusalText(file.result, file.name));
        } else if (!file.result.refusalMessage.empty()) {
            printMessage(errors,
                         std::string(file.name) + ": " + std::string(file.result.refusalMessage));
        } else {
            printMessage(errors, "cannot read " + quoted(backupFilePath(backupFolder, file.name)) +
                                     ": " + readFailureReason(file.result));
        }
    }
    return load.ok();
}

bool reportDamage(std::ostream& errors, const BackupLoad& load) {
    const BackupFile files[] = {{kListDatabaseFileName, load.list},
                                {kTransactionDatabaseFileName, load.transactions}};
    for (const BackupFile& file : files) {
        const std::string report = damageReportLine(file.result);
        if (!report.empty())
            printMessage(errors, "warning: " + std::string(file.name) + ": " + report);
    }
    // The result comes from the load itself, not from whether a warning was printed.
    return load.damaged();
}

std::string recordCountsLine(std::string_view fileName, const LoadResult& result) {
    std::string line = std::string(fileName) + ": " + std::to_string(result.recordsListed) +
                       " records listed, " + std::to_string(result.recordsWhole) + " read whole, " +
                       std::to_string(result.damagedRecords.size()) + " damaged";
    // Left out when nothing was rescued, so the usual line ends with the damaged count.
    if (!result.rescuedRecords.empty()) {
        line += ", " + std::to_string(result.rescuedRecords.size()) + " found without an entry";
    }
    for (const std::vector<std::string>& sentences : {damageReport(result), loadNotes(result)}) {
        // The break comes before each sentence, so the text ends without one and the caller adds
        // its own.
        for (const std::string& sentence : sentences) line += "\n  " + sentence;
    }
    return line;
}

}  // namespace zyn
