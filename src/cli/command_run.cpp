#include "cli/command_run.h"

#include <cerrno>
#include <cstring>

#include "cli/account_type_choices.h"
#include "cli/backup_listing.h"
#include "cli/backup_report.h"
#include "cli/command_line.h"
#include "cli/cp1252_to_utf8.h"
#include "cli/usage_text.h"
#include "db/backup_folder.h"
#include "db/backup_loader.h"
#include "export/crlf_stream.h"
#include "export/export_driver.h"

namespace zyn {

namespace {

std::string rowsText(std::size_t rows) {
    return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

// One requested output: a file, or standard output behind a line-end converter.
class ExportOutput {
  public:
    ExportOutput(const std::string& path, std::ostream& standardOutput)
        : path_(path),
          toStandardOutput_(path == kStandardOutputName),
          standardBuf_(standardOutput.rdbuf()) {}

    bool requested() const { return !path_.empty(); }
    std::string name() const {
        return toStandardOutput_ ? std::string("standard output") : quoted(path_);
    }

    // The stream to write to, or null when the file cannot be created (reported).
    std::ostream* open(std::ostream& errors) {
        if (!requested()) {
            return nullptr;
        }
        if (toStandardOutput_) {
            return &standardStream_;
        }
        errno = 0;
        if (!file_.open(path_)) {
            const int error = errno;
            printMessage(errors, "cannot create " + name() +
                                     (error != 0 ? std::string(": ") + std::strerror(error) : ""));
            createFailed_ = true;
            return nullptr;
        }
        return &file_.stream();
    }

    // Flushes and closes; reports the outcome. False when the output is incomplete.
    bool finish(bool writtenByExport, std::size_t rows, std::ostream& errors) {
        if (!requested() || createFailed_) {
            return !createFailed_;
        }
        bool complete = writtenByExport;
        if (toStandardOutput_) {
            standardStream_.flush();
            complete = complete && standardStream_.good();
        } else {
            complete = file_.close() && complete;
        }
        if (complete) {
            printMessage(errors, "wrote " + rowsText(rows) + " to " + name());
        } else {
            printMessage(errors, "could not write " + name());
        }
        return complete;
    }

  private:
    std::string path_;
    bool toStandardOutput_;
    bool createFailed_ = false;
    CrlfOutputFile file_;
    CrlfStreamBuf standardBuf_;
    std::ostream standardStream_{&standardBuf_};
};

int writeExports(const CommandLineChoices& choices, const ListDatabase& listDb,
                 const TransactionDatabase& transDb, std::vector<QifAccountType>& types,
                 ConsoleStreams streams) {
    ExportOutput csv(choices.csvOutputPath, streams.exportOut);
    ExportOutput qif(choices.qifOutputPath, streams.exportOut);
    std::ostream* csvStream = csv.open(streams.errors);
    std::ostream* qifStream = qif.open(streams.errors);

    ExportSettings settings = choices.settings;
    ExportResult result;
    if (csvStream != nullptr || qifStream != nullptr) {
        // A file that could not be created does not keep the other from being written.
        result = runExportToStreams(listDb, transDb, settings, csvStream, qifStream, types);
    }
    const bool csvOk = csv.finish(result.csvWritten, result.rowsWritten, streams.errors);
    const bool qifOk = qif.finish(result.qifWritten, result.rowsWritten, streams.errors);
    return csvOk && qifOk ? kExitSuccess : kExitOutputFailed;
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('"');
    result.append(text);
    result.push_back('"');
    return result;
}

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
    ListDatabase listDb;
    TransactionDatabase transDb;
    const BackupLoad load = loadBackup(folder, listDb, transDb);
    if (!reportLoadFailures(streams.errors, folder, load)) {
        return kExitBackupUnusable;
    }
    if (choices.utf8) {
        convertDatabasesToUtf8(listDb, transDb);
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
        writeBackupListing(streams.text, folder, load, listDb, transDb, choices.settings);
        if (!streams.text.flush().good()) {
            printMessage(streams.errors, "could not write standard output");
            return kExitOutputFailed;
        }
    }
    int exitCode = kExitSuccess;
    if (!choices.csvOutputPath.empty() || !choices.qifOutputPath.empty()) {
        exitCode = writeExports(choices, listDb, transDb, types, streams);
    }
    // What the damage cost is told once the listing and the exports are done.
    if (exitCode == kExitSuccess && reportDamage(streams.errors, load)) {
        return kExitBackupDamaged;
    }
    return exitCode;
}

}  // namespace zyn
