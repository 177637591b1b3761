/*
 * Turns the load results of the two backup files into finished lines of text. `backupLoadReport`
 * chooses one of two error builders by the frame, then adds damage warnings from the same results
 * for every frame. The command line builder joins missing files into one message, while the
 * Windows one treats each file by itself. `recordCountsLine` stands apart and gives the listing
 * its counts.
 */
#include "export/backup_report.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "db/backup_folder.h"
#include "export/platform_files.h"
#include "export/quoted.h"

namespace zyn {

namespace {

// ENOTDIR counts as missing too: it means that a part of the path is not a folder, so no file can
// lie below it. The system error matters only when the status says the file could not be read.
bool isMissing(const LoadResult& result) {
    return result.status == LoadStatus::CannotRead &&
           (result.systemError == ENOENT || result.systemError == ENOTDIR);
}

// The overload with an error code does not throw; a folder that cannot be examined gives false,
// the same as one that is not there.
bool folderExists(const std::string& folder) {
    std::error_code error;
    return std::filesystem::is_directory(filePath(folder), error);
}

// Neither database could be looked for: the folder's name leads to a file or a device.
bool notAFolder(const std::string& backupFolder, const std::array<BackupFileLoad, 2>& files) {
    // One file with another outcome is enough to rule this case out.
    for (const BackupFileLoad& file : files)
        if (file.result.systemError != ENOTDIR) return false;
    return namesNoFolder(backupFolder);
}

// The `zyn::` prefix matters: for a `std::string` argument, an unqualified call could also find
// `std::quoted`.
std::string folderDescription(const std::string& folder, std::string_view unnamedFolder) {
    return folder.empty() ? std::string(unnamedFolder) : zyn::quoted(folder);
}

}  // namespace

bool bothBackupFilesMissing(const BackupLoad& load) {
    return isMissing(load.list) && isMissing(load.transactions);
}

namespace {

std::vector<std::string> commandLineErrors(const std::string& backupFolder, const BackupLoad& load,
                                           std::string_view unnamedFolder) {
    // Missing files are gathered first so that one message can name both. A message about the
    // folder itself empties the list, which keeps the later block from reporting the same files
    // again.
    std::vector<std::string> messages;
    const std::array<BackupFileLoad, 2> files = load.files();
    std::vector<std::string_view> missing;
    for (const BackupFileLoad& file : files) {
        if (isMissing(file.result)) missing.push_back(file.fileName);
    }
    // Tested before the folder's existence, because `folderExists` is also false for a path that
    // leads to a file, and the message would then say that something present does not exist.
    if (!missing.empty() && notAFolder(backupFolder, files)) {
        messages.push_back(std::string(kBackupFilesMissingMessage) + " in " +
                           folderDescription(backupFolder, unnamedFolder) + ": it is not a folder");
        missing.clear();
    } else if (missing.size() == 2 && !backupFolder.empty() && !folderExists(backupFolder)) {
        // Reached only when both files are missing, since one file found shows that the folder is
        // there. An empty name means the unnamed folder and is not tested.
        messages.push_back(std::string(kBackupFilesMissingMessage) + ": the folder " +
                           zyn::quoted(backupFolder) + " does not exist");
        missing.clear();
    }
    // One missing file gives "... in <folder>: A is missing", two give "A and B are missing".
    if (!missing.empty()) {
        std::string message = std::string(kBackupFilesMissingMessage) + " in " +
                              folderDescription(backupFolder, unnamedFolder) + ": " +
                              std::string(missing[0]);
        if (missing.size() > 1) message += " and " + std::string(missing[1]);
        message += missing.size() > 1 ? " are missing" : " is missing";
        messages.push_back(message);
    }
    for (const BackupFileLoad& file : files) {
        // Missing files were dealt with above, so what remains was found but not loaded.
        if (file.result.ok() || isMissing(file.result)) continue;
        if (file.result.status == LoadStatus::OutOfMemory) {
            messages.push_back("out of memory reading " +
                               zyn::quoted(backupFilePath(backupFolder, file.fileName)));
        } else if (file.result.status == LoadStatus::CutShort) {
            messages.push_back(refusalText(file.result, file.fileName));
        } else if (!file.result.refusalMessage.empty()) {
            // The refusal message comes without the file's name, so it is put in front here; the
            // system's reason below is the last resort, when there is no such message.
            messages.push_back(std::string(file.fileName) + ": " +
                               std::string(file.result.refusalMessage));
        } else {
            messages.push_back("cannot read " +
                               zyn::quoted(backupFilePath(backupFolder, file.fileName)) + ": " +
                               readFailureReason(file.result));
        }
    }
    return messages;
}

std::vector<std::string> windowsErrors(const BackupLoad& load, ReportFrame frame) {
    std::vector<std::string> messages;
    for (const BackupFileLoad& file : load.files()) {
        if (file.result.ok()) continue;
        std::string message = refusalText(file.result, file.fileName);
        // An empty refusal text means there is nothing to show for this file. The export frame
        // then falls back on the system's reason, while the load frame skips the file, so it can
        // return fewer messages than files that failed.
        if (message.empty() && frame == ReportFrame::WindowsExport) {
            message = std::string(file.fileName) + ": " + readFailureReason(file.result);
        }
        if (!message.empty()) messages.push_back(std::move(message));
    }
    return messages;
}

}  // namespace

BackupLoadReport backupLoadReport(const std::string& backupFolder, const BackupLoad& load,
                                  ReportFrame frame, std::string_view unnamedFolder) {
    BackupLoadReport report;
    report.errors = frame == ReportFrame::CommandLine
                        ? commandLineErrors(backupFolder, load, unnamedFolder)
                        : windowsErrors(load, frame);
    // Runs over both files whatever errors were found; an empty damage line means no warning. For
    // a file F with damage D the command line gets "warning: F: D" and the Windows frames get "F:
    // D.".
    for (const BackupFileLoad& file : load.files()) {
        const std::string damage = damageReportLine(file.result);
        if (damage.empty()) continue;
        const std::string line = std::string(file.fileName) + ": " + damage;
        report.warnings.push_back(frame == ReportFrame::CommandLine ? "warning: " + line
                                                                    : line + ".");
    }
    return report;
}

std::string recordCountsLine(std::string_view fileName, const LoadResult& result) {
    std::string line = std::string(fileName) + ": " + std::to_string(result.recordsListed) +
                       " records listed, " + std::to_string(result.recordsWhole) + " read whole, " +
                       std::to_string(result.damagedRecords.size()) + " damaged";
    if (!result.rescuedRecords.empty()) {
        line += ", " + std::to_string(result.rescuedRecords.size()) + " found without an entry";
    }
    // Damage sentences come before the notes, each on a new line indented by two spaces. The
    // result has no line break at its end; the caller adds it.
    for (const std::vector<std::string>& sentences : {damageReport(result), loadNotes(result)}) {
        for (const std::string& sentence : sentences) line += "\n  " + sentence;
    }
    return line;
}

}  // namespace zyn
