#include "cli/command_run.h"

#include <cerrno>
#include <cstring>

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
    ExportOutput ofx(choices.ofxOutputPath, streams.exportOut);
    std::ostream* csvStream = csv.open(streams.errors);
    std::ostream* qifStream = qif.open(streams.errors);
    std::ostream* ofxStream = ofx.open(streams.errors);

    ExportSettings settings = choices.settings;
    ExportResult result;
    if (csvStream != nullptr || qifStream != nullptr || ofxStream != nullptr) {
        // A file that could not be created does not keep the others from being written.
        result =
            runExportToStreams(listDb, transDb, settings, csvStream, qifStream, ofxStream, types);
    }
    const bool csvOk = csv.finish(result.csvWritten, result.rowsWritten, streams.errors);
    const bool qifOk = qif.finish(result.qifWritten, result.rowsWritten, streams.errors);
    const bool ofxOk = ofx.finish(result.ofxWritten, result.rowsWritten, streams.errors);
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
