#include "cli/command_run.h"

#include <optional>

#include "cli/account_type_choices.h"
#include "cli/backup_listing.h"
#include "cli/command_line.h"
#include "cli/cp1252_to_utf8.h"
#include "cli/usage_text.h"
#include "db/backup_folder.h"
#include "db/list_database.h"
#include "db/notifier.h"
#include "db/transaction_database.h"
#include "export/crlf_stream.h"
#include "export/export_driver.h"
#include "export/file_roles.h"

namespace zyn {

namespace {

class PrintingNotifier : public Notifier {
  public:
    explicit PrintingNotifier(std::ostream& errors) : errors_(errors) {}
    void showError(const std::string& message) override {
        printMessage(errors_, message);
        ++count;
    }
    int count = 0;

  private:
    std::ostream& errors_;
};

std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('"');
    result.append(text);
    result.push_back('"');
    return result;
}

std::string folderDescription(const std::string& folder) {
    return folder.empty() ? "the current folder" : quoted(folder);
}

// Loads both databases, each loader reporting a refused file itself; a file that
// cannot be read at all gets a message here.
bool loadBackup(const std::string& folder, ListDatabase& listDb, TransactionDatabase& transDb,
                std::ostream& errors) {
    PrintingNotifier notifier(errors);
    auto loadOne = [&](auto& database, std::string_view fileName) {
        const std::string path = backupFilePath(folder, fileName);
        const int messagesBefore = notifier.count;
        if (database.load(path, notifier)) {
            return true;
        }
        if (notifier.count == messagesBefore) {
            printMessage(errors, "cannot read " + quoted(path));
        }
        return false;
    };
    const bool listLoaded = loadOne(listDb, kListDatabaseFileName);
    const bool transLoaded = loadOne(transDb, kTransactionDatabaseFileName);
    return listLoaded && transLoaded;
}

std::string rowsText(std::size_t rows) {
    return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

std::string outputName(const std::string& path) {
    return path == kStandardOutputName ? std::string("standard output") : quoted(path);
}

// A file is replaced as a whole when its export is complete; "-" is standard output,
// written as the export goes behind a line-end converter.
ExportTarget exportTarget(const std::string& path, std::ostream& standardStream) {
    ExportTarget target;
    if (path == kStandardOutputName)
        target.stream = &standardStream;
    else
        target.path = path;
    return target;
}

// Tells what became of one output; false when it was requested and failed.
bool reportOutcome(const std::string& path, const OutputOutcome& outcome, std::size_t rows,
                   std::ostream& errors) {
    if (outcome.written()) {
        printMessage(errors, "wrote " + rowsText(rows) + " to " + outputName(path));
    } else if (outcome.failed()) {
        printMessage(errors, "cannot write " + outputName(path) +
                                 (outcome.reason.empty() ? "" : ": " + outcome.reason));
    }
    return !outcome.failed();
}

// The message when an output would write over a backup database or over another
// output; nothing when each file keeps one role.
std::optional<std::string> fileRoleProblem(const CommandLineChoices& choices,
                                           const std::string& folder) {
    const auto fileOf = [](const std::string& path) {
        return path == kStandardOutputName ? std::string() : path;
    };
    const std::vector<std::string> outputs = {fileOf(choices.csvOutputPath),
                                              fileOf(choices.qifOutputPath),
                                              fileOf(choices.ofxOutputPath)};
    const char* const options[] = {"-o", "-q", "--ofx"};
    const std::optional<FileRoleConflict> conflict = findFileRoleConflict(outputs, folder);
    if (!conflict) return std::nullopt;
    if (conflict->otherOutput)
        return std::string(options[*conflict->otherOutput]) + " and " + options[conflict->output] +
               " name the same file " + quoted(outputs[conflict->output]);
    return std::string(options[conflict->output]) + " names the backup database " +
           quoted(conflict->backupFile);
}

int writeExports(const CommandLineChoices& choices, const ListDatabase& listDb,
                 const TransactionDatabase& transDb, std::vector<QifAccountType>& types,
                 ConsoleStreams streams) {
    CrlfStreamBuf standardBuf(streams.exportOut.rdbuf());
    std::ostream standardStream(&standardBuf);
    ExportTargets targets{exportTarget(choices.csvOutputPath, standardStream),
                          exportTarget(choices.qifOutputPath, standardStream),
                          exportTarget(choices.ofxOutputPath, standardStream)};
    const ExportResult result = runExport(listDb, transDb, choices.settings, targets, types);
    const bool csvOk =
        reportOutcome(choices.csvOutputPath, result.csv, result.rowsWritten, streams.errors);
    const bool qifOk =
        reportOutcome(choices.qifOutputPath, result.qif, result.rowsWritten, streams.errors);
    const bool ofxOk =
        reportOutcome(choices.ofxOutputPath, result.ofx, result.rowsWritten, streams.errors);
    return csvOk && qifOk && ofxOk ? kExitSuccess : kExitOutputFailed;
}

}  // namespace

void printMessage(std::ostream& errors, std::string_view message) {
    std::string line = "zynexport: ";
    for (char ch : message) {
        line.push_back(ch == '\n' || ch == '\r' ? ' ' : ch);
    }
    line.push_back('\n');
    errors << line << std::flush;
}

int runCommandLine(const std::vector<std::string>& arguments, ConsoleStreams streams,
                   bool argumentsInCp1252) {
    CommandLineParse parse = parseCommandLine(arguments);
    CommandLineChoices& choices = parse.choices;
    if (choices.showHelp) {
        streams.text << commandLineUsage() << std::flush;
        return kExitSuccess;
    }
    if (choices.showVersion) {
        streams.text << commandLineVersion() << '\n' << std::flush;
        return kExitSuccess;
    }
    if (!parse.errors.empty()) {
        for (const std::string& error : parse.errors) {
            printMessage(streams.errors, error);
        }
        return kExitBadCommandLine;
    }

    std::string folder = choices.backupFolder;
    appendFolderSeparator(folder);
    if (const std::optional<std::string> problem = fileRoleProblem(choices, folder)) {
        printMessage(streams.errors, *problem);
        return kExitBadCommandLine;
    }
    if (!backupFilesPresent(folder)) {
        printMessage(streams.errors,
                     std::string(kBackupFilesMissingMessage) + " in " + folderDescription(folder));
        return kExitBackupUnusable;
    }
    ListDatabase listDb;
    TransactionDatabase transDb;
    if (!loadBackup(folder, listDb, transDb, streams.errors)) {
        return kExitBackupUnusable;
    }
    if (choices.utf8) {
        convertDatabasesToUtf8(listDb, transDb);
        choices.settings.textEncoding = TextEncoding::Utf8;
        if (argumentsInCp1252) {
            choices.settings.accountName = cp1252ToUtf8(choices.settings.accountName);
            for (AccountTypeChoice& choice : choices.accountTypes) {
                choice.accountName = cp1252ToUtf8(choice.accountName);
            }
        }
    }

    std::vector<QifAccountType> types;
    const std::vector<std::string> unmatched =
        applyAccountTypeChoices(choices.accountTypes, listDb, types);
    for (const std::string& name : unmatched) {
        printMessage(streams.errors, "-t: no account is named " + quoted(name));
    }
    if (!unmatched.empty()) {
        return kExitBadCommandLine;
    }

    if (choices.listBackup) {
        writeBackupListing(streams.text, folder, listDb, transDb, choices.settings);
        if (!streams.text.flush().good()) {
            printMessage(streams.errors, "could not write standard output");
            return kExitOutputFailed;
        }
    }
    if (choices.csvOutputPath.empty() && choices.qifOutputPath.empty() &&
        choices.ofxOutputPath.empty()) {
        return kExitSuccess;
    }
    return writeExports(choices, listDb, transDb, types, streams);
}

}  // namespace zyn
