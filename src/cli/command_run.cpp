#include "cli/command_run.h"

#include <cerrno>
#include <optional>
#include <sstream>

#include "cli/account_names.h"
#include "cli/account_type_choices.h"
#include "cli/backup_finding.h"
#include "cli/command_line.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "db/backup_folder.h"
#include "db/backup_loader.h"
#include "export/backup_listing.h"
#include "export/backup_report.h"
#include "export/cp1252_to_utf8.h"
#include "export/crlf_stream.h"
#include "export/damaged_records.h"
#include "export/export_driver.h"
#include "export/quoted.h"
#include "export/replacing_file.h"
#include "export/summary_table.h"

namespace zyn {

namespace {

std::string countText(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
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

// A reader that stopped early (| head) closed standard output on purpose: the rest
// of that output is dropped without a word.
bool readerStopped(ConsoleStreams streams) {
    return streams.standardOutput.error() == EPIPE;
}

// Why standard output failed, from the error number its buffer kept.
std::string standardOutputFailure(ConsoleStreams streams) {
    const int error = streams.standardOutput.error();
    return "cannot write standard output" + (error != 0 ? ": " + systemErrorText(error) : "");
}

// Tells what became of one output; false when it was requested and failed.
bool reportOutcome(const std::string& path, const OutputOutcome& outcome, std::size_t count,
                   ConsoleStreams streams, bool quiet, std::string_view noun = "row") {
    if (outcome.written()) {
        if (!quiet) {
            printMessage(streams.errors,
                         "wrote " + countText(count, noun) + " to " + outputName(path));
        }
        // A note tells of something the new file did not keep: said even when quiet.
        for (const std::string& note : outcome.notes)
            printMessage(streams.errors, "note: " + outputName(path) + ": " + note);
    } else if (outcome.failed() && outcome.readerLeft) {
        // A pipe named as the output (`-o /dev/stdout | head`) ends as `-` does.
        return true;
    } else if (outcome.failed() && path == kStandardOutputName) {
        if (readerStopped(streams)) return true;
        printMessage(streams.errors, standardOutputFailure(streams));
    } else if (outcome.failed()) {
        printMessage(streams.errors, "cannot write " + outputName(path) +
                                         (outcome.reason.empty() ? "" : ": " + outcome.reason));
    }
    return !outcome.failed();
}

// Flushes the text written to standard output; false, after saying why, when it
// could not be written.
bool textWritten(ConsoleStreams streams) {
    if (streams.text.flush().good() || readerStopped(streams)) return true;
    printMessage(streams.errors, standardOutputFailure(streams));
    return false;
}

// --utf8: the database texts become UTF-8; account names that came in Windows-1252
// too, so that they still match.
void convertTexts(CommandLineChoices& choices, bool argumentsInCp1252, ListDatabase& listDb,
                  TransactionDatabase& transDb) {
    convertDatabasesToUtf8(listDb, transDb);
    choices.settings.textEncoding = TextEncoding::Utf8;
    if (!argumentsInCp1252) return;
    choices.settings.accountName = cp1252ToUtf8(choices.settings.accountName);
    for (AccountTypeChoice& choice : choices.accountTypes) {
        choice.accountName = cp1252ToUtf8(choice.accountName);
    }
}

// A name given to -a or -t must name an account, and an account gets one type: a typo
// would otherwise give an empty export or a type that goes nowhere, a second type
// would silently win. Sets the QIF types of the -t choices.
bool accountNamesExist(const CommandLineChoices& choices, bool argumentsInCp1252,
                       const ListDatabase& listDb, std::vector<QifAccountType>& types,
                       std::ostream& errors) {
    const bool textsInCp1252 = !choices.utf8 && !argumentsInCp1252;
    bool exist = true;
    if (!accountFilterSelectsAnAccount(listDb, choices.settings.accountName)) {
        printMessage(errors, unknownAccountMessage("-a", choices.settings.accountName, listDb,
                                                   textsInCp1252));
        exist = false;
    }
    for (const std::string& name : applyAccountTypeChoices(choices.accountTypes, listDb, types)) {
        printMessage(errors, unknownAccountMessage("-t", name, listDb, textsInCp1252));
        exist = false;
    }
    const auto refuseAmbiguous = [&](std::string_view option, const std::string& name) {
        if (!namesAccountAndUnfiled(name, listDb)) return;
        printMessage(errors, std::string(option) + ": " + quoted(name) +
                                 " names both an account and the unfiled account");
        exist = false;
    };
    if (!isAllAccounts(choices.settings.accountName))
        refuseAmbiguous("-a", choices.settings.accountName);
    for (const AccountTypeChoice& choice : choices.accountTypes)
        refuseAmbiguous("-t", choice.accountName);
    if (const std::optional<std::string> twice = accountTypedTwice(choices.accountTypes, listDb)) {
        printMessage(errors, "-t: the account " + quoted(*twice) + " is given two types");
        exist = false;
    }
    return exist;
}

// --damaged: the records the load left out or found, written as the exports are.
int writeDamaged(const CommandLineChoices& choices, const BackupLoad& load,
                 const TransactionDatabase& transDb, ConsoleStreams streams) {
    const std::string& path = choices.damagedOutputPath;
    std::size_t records = 0;
    if (path == kStandardOutputName) {
        CrlfStreamBuf standardBuf(streams.exportOut.rdbuf());
        std::ostream standardStream(&standardBuf);
        records = writeDamagedRecords(standardStream, load, transDb, choices.settings.csvHeader);
        standardStream.flush();
        const OutputOutcome outcome = standardStream.fail()
                                          ? OutputOutcome{OutputStatus::Failed, {}, {}, false}
                                          : OutputOutcome{OutputStatus::Written, {}, {}, false};
        return reportOutcome(path, outcome, records, streams, choices.quiet, "record")
                   ? kExitSuccess
                   : kExitOutputFailed;
    }
    ReplacingFile file;
    OutputOutcome outcome{OutputStatus::Written, {}, {}, false};
    if (!file.open(path)) {
        outcome = {OutputStatus::Failed, file.reason(), {}, false};
    } else {
        records = writeDamagedRecords(file.stream(), load, transDb, choices.settings.csvHeader);
        if (!file.commit())
            outcome = {OutputStatus::Failed, file.reason(), {}, false};
        else
            outcome.notes = file.notes();
    }
    return reportOutcome(path, outcome, records, streams, choices.quiet, "record")
               ? kExitSuccess
               : kExitOutputFailed;
}

int writeExports(const CommandLineChoices& choices, const ListDatabase& listDb,
                 const TransactionDatabase& transDb, std::vector<QifAccountType>& types,
                 ConsoleStreams streams) {
    CrlfStreamBuf standardBuf(streams.exportOut.rdbuf());
    std::ostream standardStream(&standardBuf);
    ExportTargets targets;
    targets.csv = exportTarget(choices.csvOutputPath, standardStream);
    targets.qif = exportTarget(choices.qifOutputPath, standardStream);
    targets.ofx = exportTarget(choices.ofxOutputPath, standardStream);
    targets.journal = exportTarget(choices.journalOutputPath, standardStream);
    targets.beancount = exportTarget(choices.beancountOutputPath, standardStream);
    targets.gnucash.path = choices.gnucashOutputPath;
    const ExportResult result = runExport(listDb, transDb, choices.settings, targets, types);
    const bool quiet = choices.quiet;
    const bool csvOk =
        reportOutcome(choices.csvOutputPath, result.csv, result.rowsWritten, streams, quiet);
    const bool qifOk =
        reportOutcome(choices.qifOutputPath, result.qif, result.rowsWritten, streams, quiet);
    const bool ofxOk =
        reportOutcome(choices.ofxOutputPath, result.ofx, result.rowsWritten, streams, quiet);
    const bool journalOk = reportOutcome(choices.journalOutputPath, result.journal,
                                         result.journalTransactions, streams, quiet, "transaction");
    const bool beancountOk =
        reportOutcome(choices.beancountOutputPath, result.beancount, result.journalTransactions,
                      streams, quiet, "transaction");
    const bool gnucashOk = reportOutcome(choices.gnucashOutputPath, result.gnucash,
                                         result.journalTransactions, streams, quiet, "transaction");
    // What was written, account by account, to compare with the handheld.
    if (!quiet && (result.csv.written() || result.qif.written() || result.ofx.written())) {
        for (const std::string& line : summaryTable(result.summary, choices.settings))
            printMessage(streams.errors, line);
    }
    return csvOk && qifOk && ofxOk && journalOk && beancountOk && gnucashOk ? kExitSuccess
                                                                            : kExitOutputFailed;
}

// What the command line asks that needs no backup: the help, the version, the
// errors' report, the search for backups. Nothing when the backup is to be read.
std::optional<int> answerWithoutBackup(const CommandLineParse& parse, ConsoleStreams streams) {
    const CommandLineChoices& choices = parse.choices;
    if (choices.showHelp) {
        streams.text << commandLineUsage();
        return textWritten(streams) ? kExitSuccess : kExitOutputFailed;
    }
    if (choices.showVersion) {
        streams.text << commandLineVersion() << '\n';
        return textWritten(streams) ? kExitSuccess : kExitOutputFailed;
    }
    if (!parse.errors.empty()) {
        for (const std::string& error : parse.errors) {
            printMessage(streams.errors, error);
        }
        return kExitBadCommandLine;
    }
    if (choices.findBackups) {
        if (!findAndListBackups(choices.findFolders, streams.text, streams.errors))
            return kExitBackupUnusable;
        return textWritten(streams) ? kExitSuccess : kExitOutputFailed;
    }
    return std::nullopt;
}

// Why the backup cannot be read, and, when the current folder has none, where to look.
void tellLoadFailure(const CommandLineChoices& choices, const BackupLoad& load,
                     const BackupLoadReport& report, ConsoleStreams streams) {
    for (const std::string& message : report.errors) {
        printMessage(streams.errors, message);
    }
    if (choices.backupFolder.empty() && bothBackupFilesMissing(load)) {
        printMessage(streams.errors,
                     "give the backup's folder with -l FOLDER; zynexport --find looks for it");
    }
}

// The listing, the exports and the --damaged file, each that is asked for; the exit
// code tells whether every one was written.
int writeOutputs(const CommandLineChoices& choices, const std::string& folder,
                 const BackupLoad& load, const ListDatabase& listDb,
                 const TransactionDatabase& transDb, std::vector<QifAccountType>& types,
                 ConsoleStreams streams) {
    int exitCode = kExitSuccess;
    if (choices.listBackup) {
        // The backup's texts may hold control characters: escaped as in messages.
        std::ostringstream listing;
        writeBackupListing(listing, folder, load, listDb, transDb, choices.settings);
        streams.text << terminalText(listing.view(), true);
        if (!textWritten(streams)) exitCode = kExitOutputFailed;
    }
    if (!choices.csvOutputPath.empty() || !choices.qifOutputPath.empty() ||
        !choices.ofxOutputPath.empty() || !choices.journalOutputPath.empty() ||
        !choices.beancountOutputPath.empty() || !choices.gnucashOutputPath.empty()) {
        if (writeExports(choices, listDb, transDb, types, streams) != kExitSuccess)
            exitCode = kExitOutputFailed;
    }
    if (!choices.damagedOutputPath.empty() &&
        writeDamaged(choices, load, transDb, streams) != kExitSuccess) {
        exitCode = kExitOutputFailed;
    }
    return exitCode;
}

}  // namespace

void printMessage(std::ostream& errors, std::string_view message) {
    errors << "zynexport: " + terminalText(message) + "\n" << std::flush;
}

int runCommandLine(const std::vector<std::string>& arguments, ConsoleStreams streams,
                   bool argumentsInCp1252) {
    CommandLineParse parse = parseCommandLine(arguments);
    if (const std::optional<int> answered = answerWithoutBackup(parse, streams)) return *answered;
    CommandLineChoices& choices = parse.choices;

    // The listing and the messages show the folder ending in a separator.
    std::string folder = choices.backupFolder;
    appendFolderSeparator(folder);
    ListDatabase listDb;
    TransactionDatabase transDb;
    const BackupLoad load = loadBackup(folder, listDb, transDb);
    const BackupLoadReport report = backupLoadReport(folder, load, ReportFrame::CommandLine);
    if (!load.ok()) {
        tellLoadFailure(choices, load, report, streams);
        return kExitBackupUnusable;
    }
    if (choices.utf8) {
        convertTexts(choices, argumentsInCp1252, listDb, transDb);
    }
    std::vector<QifAccountType> types;
    if (!accountNamesExist(choices, argumentsInCp1252, listDb, types, streams.errors)) {
        return kExitBadCommandLine;
    }

    const int exitCode = writeOutputs(choices, folder, load, listDb, transDb, types, streams);
    // What the damage cost is told once the listing and the exports are done, whatever
    // became of them; an output that failed is the worse news.
    for (const std::string& warning : report.warnings) {
        printMessage(streams.errors, warning);
    }
    if (load.damaged() && exitCode == kExitSuccess) {
        return kExitBackupDamaged;
    }
    return exitCode;
}

}  // namespace zyn
