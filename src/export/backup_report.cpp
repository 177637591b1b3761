#include "export/backup_report.h"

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

struct BackupFile {
    std::string_view name;
    const LoadResult& result;
};

bool isMissing(const LoadResult& result) {
    return result.status == LoadStatus::CannotRead &&
           (result.systemError == ENOENT || result.systemError == ENOTDIR);
}

bool folderExists(const std::string& folder) {
    std::error_code error;
    return std::filesystem::is_directory(filePath(folder), error);
}

// Neither database could be looked for: the folder's name leads to a file or a device.
template <std::size_t count>
bool notAFolder(const std::string& backupFolder, const BackupFile (&files)[count]) {
    for (const BackupFile& file : files)
        if (file.result.systemError != ENOTDIR) return false;
    return namesNoFolder(backupFolder);
}

std::string folderDescription(const std::string& folder, std::string_view unnamedFolder) {
    return folder.empty() ? std::string(unnamedFolder) : zyn::quoted(folder);
}

}  // namespace

bool bothBackupFilesMissing(const BackupLoad& load) {
    return isMissing(load.list) && isMissing(load.transactions);
}

std::vector<std::string> loadFailureMessages(const std::string& backupFolder,
                                             const BackupLoad& load,
                                             std::string_view unnamedFolder) {
    std::vector<std::string> messages;
    const BackupFile files[] = {{kListDatabaseFileName, load.list},
                                {kTransactionDatabaseFileName, load.transactions}};
    std::vector<std::string_view> missing;
    for (const BackupFile& file : files) {
        if (isMissing(file.result)) missing.push_back(file.name);
    }
    if (!missing.empty() && notAFolder(backupFolder, files)) {
        messages.push_back(std::string(kBackupFilesMissingMessage) + " in " +
                           folderDescription(backupFolder, unnamedFolder) + ": it is not a folder");
        missing.clear();
    } else if (missing.size() == 2 && !backupFolder.empty() && !folderExists(backupFolder)) {
        messages.push_back(std::string(kBackupFilesMissingMessage) + ": the folder " +
                           zyn::quoted(backupFolder) + " does not exist");
        missing.clear();
    }
    if (!missing.empty()) {
        std::string message = std::string(kBackupFilesMissingMessage) + " in " +
                              folderDescription(backupFolder, unnamedFolder) + ": " +
                              std::string(missing[0]);
        if (missing.size() > 1) message += " and " + std::string(missing[1]);
        message += missing.size() > 1 ? " are missing" : " is missing";
        messages.push_back(message);
    }
    for (const BackupFile& file : files) {
        if (file.result.ok() || isMissing(file.result)) continue;
        if (file.result.status == LoadStatus::OutOfMemory) {
            messages.push_back("out of memory reading " +
                               zyn::quoted(backupFilePath(backupFolder, file.name)));
        } else if (file.result.status == LoadStatus::CutShort) {
            messages.push_back(refusalText(file.result, file.name));
        } else if (!file.result.refusalMessage.empty()) {
            messages.push_back(std::string(file.name) + ": " +
                               std::string(file.result.refusalMessage));
        } else {
            messages.push_back("cannot read " +
                               zyn::quoted(backupFilePath(backupFolder, file.name)) + ": " +
                               readFailureReason(file.result));
        }
    }
    return messages;
}

std::vector<std::string> damageWarnings(const BackupLoad& load) {
    std::vector<std::string> warnings;
    const BackupFile files[] = {{kListDatabaseFileName, load.list},
                                {kTransactionDatabaseFileName, load.transactions}};
    for (const BackupFile& file : files) {
        const std::string report = damageReportLine(file.result);
        if (!report.empty())
            warnings.push_back("warning: " + std::string(file.name) + ": " + report);
    }
    return warnings;
}

std::string recordCountsLine(std::string_view fileName, const LoadResult& result) {
    std::string line = std::string(fileName) + ": " + std::to_string(result.recordsListed) +
                       " records listed, " + std::to_string(result.recordsWhole) + " read whole, " +
                       std::to_string(result.damagedRecords.size()) + " damaged";
    if (!result.rescuedRecords.empty()) {
        line += ", " + std::to_string(result.rescuedRecords.size()) + " found without an entry";
    }
    for (const std::vector<std::string>& sentences : {damageReport(result), loadNotes(result)}) {
        for (const std::string& sentence : sentences) line += "\n  " + sentence;
    }
    return line;
}

}  // namespace zyn
