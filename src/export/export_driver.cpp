#include "export/export_driver.h"

#include <optional>
#include <utility>

#include "export/beancount_writer.h"
#include "export/books.h"
#include "export/csv_writer.h"
#include "export/currency_choice.h"
#include "export/export_row.h"
#include "export/file_roles.h"
#include "export/gnucash_book.h"
#include "export/journal_writer.h"
#include "export/list_lookup.h"
#include "export/ofx_writer.h"
#include "export/platform_files.h"
#include "export/qif_type_positions.h"
#include "export/qif_writer.h"
#include "export/record_dates.h"
#include "export/replacing_file.h"

namespace zyn {

namespace {

// The opening balances are dated the day before the first transaction, or the 1st of
// the previous month when that falls on a 1st. Without a usable first transaction the
// settings' date stays (a program keeps the date of its previous export there).
OpeningBalanceDate workOutOpeningBalanceDate(const TransactionDatabase& transDb,
                                             const ExportSettings& settings) {
    OpeningBalanceDate date{settings.openingBalanceMonth, settings.openingBalanceDay,
                            settings.openingBalanceYear};
    if (transDb.transactions().empty()) return date;
    const Transaction& first = transDb.transactions().front();
    if (first.day == 0 || first.month == 0 || first.year == 0) return date;
    date.day = static_cast<std::uint8_t>(first.day - 1);
    date.month = first.month;
    date.year = static_cast<std::int16_t>(first.year);
    if (date.day == 0) {
        date.day = 1;
        date.month = static_cast<std::uint8_t>(first.month - 1);
    }
    if (date.month == 0) {
        date.month = 12;
        date.year = date.year - 1;
    }
    return date;
}

// The settings the rows are built with: the user's, with the opening balances' date
// the export works out (the date the result tells).
ExportSettings rowSettingsFor(const TransactionDatabase& transDb, const ExportSettings& settings,
                              OpeningBalanceDate& date) {
    ExportSettings rowSettings = settings;
    date = settings.exportOpeningBalance
               ? workOutOpeningBalanceDate(transDb, settings)
               : OpeningBalanceDate{settings.openingBalanceMonth, settings.openingBalanceDay,
                                    settings.openingBalanceYear};
    rowSettings.openingBalanceMonth = date.month;
    rowSettings.openingBalanceDay = date.day;
    rowSettings.openingBalanceYear = date.year;
    return rowSettings;
}

// True when the record is a transfer into an account the account filter selects.
bool receivesTransfer(const ListLookup& lookup, std::string_view filter,
                      const Transaction& record) {
    const std::optional<std::size_t> position = transferAccountPosition(lookup, record);
    return position && accountFilterSelects(filter, lookup.listDb().accounts[*position].name, false,
                                            lookup.unfiledLabel());
}

// The writers of the requested outputs, each handed every exported row.
class RowWriters {
  public:
    // carried: the books, when the OFX file opens each account at its balance carried
    // forward.
    RowWriters(const ListDatabase& listDb, const ListLookup& lookup, const Currency& home,
               const TransactionDatabase& transDb, const ExportSettings& settings,
               const ExportStreams& streams, const std::vector<QifAccountType>& types,
               const Books* carried)
        : streams_(streams), carried_(carried != nullptr) {
        if (streams.csv != nullptr && settings.csvHeader) writeCsvHeader(*streams.csv);
        if (streams.qif != nullptr) {
            qif_.emplace(*streams.qif, listDb, types, settings);
            qif_->writeQifPreamble();
        }
        // The OFX file is written at the end: its statements group the rows by account.
        if (streams.ofx != nullptr) {
            ofx_.emplace(lookup, home, transDb, settings.textEncoding, types, streams.zone);
            if (carried != nullptr) ofx_->addCarriedBalances(*carried);
        }
    }

    bool any() const { return streams_.csv != nullptr || qif_ || ofx_ || streams_.rowSeen; }

    // receivingSide: the row is a transfer into an account the filter selects.
    void write(const ExportRow& row, bool receivingSide) {
        if (streams_.csv != nullptr) {
            writeCsvRow(*streams_.csv, row, csvLine_);
            if (streams_.csvVisible) streams_.csv->flush();
        }
        if (qif_) {
            if (row.openingBalance)
                qif_->writeQifOpeningBalance(row);
            else
                qif_->writeQifTransaction(row);
            if (streams_.qifVisible) streams_.qif->flush();
        }
        // A carried balance stands for the opening balances in the OFX file.
        if (ofx_ && !(row.openingBalance && carried_)) {
            ofx_->add(row);
            if (receivingSide) ofx_->addReceivingSide(row);
        }
        if (streams_.rowSeen) streams_.rowSeen(row);
    }

    // A transfer whose own account the account filter leaves out while its account B
    // is selected: only the OFX file carries it, in B's statement.
    bool wantsReceivingSides() const { return ofx_.has_value(); }
    void writeReceivingSide(const ExportRow& row) { ofx_->addReceivingSide(row); }

    // Writes the OFX file and flushes every output.
    void finish() {
        if (ofx_) ofx_->write(*streams_.ofx);
        for (std::ostream* out : {streams_.csv, streams_.qif, streams_.ofx})
            if (out != nullptr) out->flush();
    }

    std::optional<std::int32_t> zoneOutsideWorld() const {
        return ofx_ ? ofx_->zoneOutsideWorld() : std::nullopt;
    }

  private:
    const ExportStreams& streams_;
    std::optional<QifWriter> qif_;
    std::optional<OfxWriter> ofx_;
    bool carried_ = false;
    std::string csvLine_;  // kept for its room
};

// The outcome of an output written to a stream the caller owns; the caller knows why
// its stream failed (the error number its buffer kept), the driver does not.
OutputOutcome streamOutcome(std::ostream* out) {
    if (out == nullptr) return {};
    return {out->fail() ? OutputStatus::Failed : OutputStatus::Written, {}, {}, false};
}

OutputOutcome failedOutcome(std::string reason) {
    return {OutputStatus::Failed, std::move(reason), {}, false};
}

// One output of runExport while it is written.
struct OpenedOutput {
    ReplacingFile file;
    std::ostream* stream = nullptr;
    bool visible = false;
    OutputOutcome openFailure;
};

// Opens the GnuCash book's target: a new empty file beside it, which SQLite writes by
// its name. A book that GnuCash holds open is refused before anything is made.
void openBook(ExportTarget& target, OpenedOutput& output) {
    if (target.path.empty()) return;
    fixOutputFileName(target.path, OutputFormat::Gnucash);
    if (!gnucashBooksWritten()) {
        output.openFailure = failedOutcome("GnuCash books are not written by this build");
        return;
    }
    std::error_code error;
    if (std::filesystem::is_regular_file(filePath(target.path), error)) {
        if (const std::optional<std::string> holder = gnucashLockHolder(target.path)) {
            output.openFailure = failedOutcome("the book is open in GnuCash (" + *holder +
                                               "); close it there first");
            return;
        }
    }
    if (!output.file.openForWriterByName(target.path))
        output.openFailure = failedOutcome(output.file.reason());
}

// Opens the target: a stream as it is, a file (its name fixed first) through a
// replacing file. A failure is kept for the outcome.
void openOutput(ExportTarget& target, OutputFormat format, OpenedOutput& output) {
    if (target.stream != nullptr) {
        output.stream = target.stream;
        output.visible = target.visibleWhileWritten;
    } else if (!target.path.empty()) {
        fixOutputFileName(target.path, format);
        if (output.file.open(target.path)) {
            output.stream = &output.file.stream();
            // A device or a pipe is written in place, where its reader sees each line.
            output.visible = output.file.writesInPlace();
        } else {
            output.openFailure = failedOutcome(output.file.reason());
        }
    }
}

// The output's outcome once the rows are written: a file that cannot be opened or
// completed failed whatever the stream says. Its move into place is the next step.
void finishOutput(OpenedOutput& output, OutputOutcome& outcome) {
    if (output.openFailure.failed()) {
        outcome = output.openFailure;
    } else if (output.file.isOpen() && !output.file.finish()) {
        // The old file stays; the file's own record of the failure names the reason.
        outcome = failedOutcome(output.file.reason());
        outcome.readerLeft = output.file.readerLeft();
    }
}

// Moves a complete file over its old one.
void moveOutputIntoPlace(OpenedOutput& output, OutputOutcome& outcome) {
    const bool file =
        output.stream == &output.file.stream() || !output.file.temporaryPath().empty();
    if (!outcome.written() || !file) return;
    if (!output.file.moveIntoPlace())
        outcome = failedOutcome(output.file.reason());
    else
        outcome.notes.insert(outcome.notes.end(), output.file.notes().begin(),
                             output.file.notes().end());
}

}  // namespace

std::string_view outputExtension(OutputFormat format) {
    switch (format) {
        case OutputFormat::Csv:
            return ".csv";
        case OutputFormat::Qif:
            return ".qif";
        case OutputFormat::Ofx:
            return ".ofx";
        case OutputFormat::Journal:
            return ".journal";
        case OutputFormat::Beancount:
            return ".beancount";
        case OutputFormat::Gnucash:
            return ".gnucash";
    }
    return {};
}

void fixOutputFileName(std::string& name, OutputFormat format) {
    if (keepsItsName(name)) return;
    const std::string_view extension = outputExtension(format);
    const std::size_t dot = name.rfind('.');
    if (name.ends_with(extension)) return;
    if (dot == std::string::npos || name.size() < 4 || dot != name.size() - 4)
        name.append(extension);
}

ExportResult runExportToStreams(const ListDatabase& listDb, const TransactionDatabase& transDb,
                                const ExportSettings& settings, ExportStreams streams,
                                std::vector<QifAccountType>& qifAccountTypes) {
    ExportResult result;
    const ExportSettings rowSettings = rowSettingsFor(transDb, settings, result.openingBalanceDate);
    const bool journals =
        streams.journal != nullptr || streams.beancount != nullptr || !streams.gnucashFile.empty();
    if (streams.qif != nullptr || streams.ofx != nullptr || journals)
        QifTypePositions(listDb).normalise(qifAccountTypes);

    const ListLookup lookup(listDb);
    const Currency& home = homeCurrency(listDb);
    // With a first date, the books carry each account's balance to the day before it;
    // the OFX file opens with them when the opening balances are asked for.
    const bool carried =
        streams.ofx != nullptr && settings.exportOpeningBalance && settings.fromDate > 1;
    std::optional<Books> books;
    if (journals || carried) books = buildBooks(listDb, transDb, rowSettings, qifAccountTypes);
    RowWriters writers(listDb, lookup, home, transDb, rowSettings, streams, qifAccountTypes,
                       carried ? &*books : nullptr);
    // One row serves every record, keeping its strings' room.
    ExportRow row;
    ExportSettings everyAccount = rowSettings;
    everyAccount.accountName = "All";
    const auto exportRecord = [&](const Transaction& record, std::size_t position) {
        if (!buildExportRow(lookup, home, kUnfiledCategoryText, rowSettings, record, position,
                            row)) {
            if (writers.wantsReceivingSides() &&
                receivesTransfer(lookup, settings.accountName, record) &&
                buildExportRow(lookup, home, kUnfiledCategoryText, everyAccount, record, position,
                               row))
                writers.writeReceivingSide(row);
            return;
        }
        writers.write(row, row.transfer && receivesTransfer(lookup, settings.accountName, record));
        result.summary.add(row);
        if (writers.any()) ++result.rowsWritten;
    };
    // Opening balances pass neither the date range nor the flag filters, only the
    // account filter.
    if (settings.exportOpeningBalance)
        for (std::size_t i = 0; i < transDb.openingBalances().size(); ++i)
            exportRecord(transDb.openingBalances()[i], i);
    for (std::size_t i = 0; i < transDb.transactions().size(); ++i)
        if (passesDateAndFlagFilters(settings, transDb.transactions()[i]))
            exportRecord(transDb.transactions()[i], i);

    writers.finish();
    if (journals) {
        result.journalTransactions = books->transactions.size();
        if (streams.journal != nullptr) {
            writeJournal(*streams.journal, *books, settings.textEncoding);
            streams.journal->flush();
        }
        if (streams.beancount != nullptr) {
            writeBeancount(*streams.beancount, *books, home, settings.textEncoding);
            streams.beancount->flush();
        }
        if (!streams.gnucashFile.empty()) {
            const GnuCashWrite book =
                writeGnuCashBook(streams.gnucashFile, *books, home, settings.textEncoding);
            result.gnucash = book.ok ? OutputOutcome{OutputStatus::Written, {}, {}, false}
                                     : failedOutcome(book.reason);
        }
    }
    result.csv = streamOutcome(streams.csv);
    result.qif = streamOutcome(streams.qif);
    result.ofx = streamOutcome(streams.ofx);
    if (const std::optional<std::int32_t> outside = writers.zoneOutsideWorld())
        result.ofx.notes.push_back(outsideWorldNote(*outside));
    result.journal = streamOutcome(streams.journal);
    result.beancount = streamOutcome(streams.beancount);
    return result;
}

ExportResult runExport(const ListDatabase& listDb, const TransactionDatabase& transDb,
                       const ExportSettings& settings, ExportTargets& targets,
                       std::vector<QifAccountType>& qifAccountTypes) {
    // An output that cannot be opened is left out; the others are still written.
    OpenedOutput csv;
    OpenedOutput qif;
    OpenedOutput ofx;
    openOutput(targets.csv, OutputFormat::Csv, csv);
    openOutput(targets.qif, OutputFormat::Qif, qif);
    openOutput(targets.ofx, OutputFormat::Ofx, ofx);
    OpenedOutput journal;
    OpenedOutput beancount;
    openOutput(targets.journal, OutputFormat::Journal, journal);
    openOutput(targets.beancount, OutputFormat::Beancount, beancount);
    OpenedOutput gnucash;
    openBook(targets.gnucash, gnucash);

    ExportStreams streams;
    streams.csv = csv.stream;
    streams.qif = qif.stream;
    streams.ofx = ofx.stream;
    streams.journal = journal.stream;
    streams.beancount = beancount.stream;
    streams.gnucashFile = gnucash.file.temporaryPath();
    streams.csvVisible = csv.visible;
    streams.qifVisible = qif.visible;
    streams.zone = targets.ofxZone;
    ExportResult result = runExportToStreams(listDb, transDb, settings, streams, qifAccountTypes);
    finishOutput(csv, result.csv);
    finishOutput(qif, result.qif);
    finishOutput(ofx, result.ofx);
    finishOutput(journal, result.journal);
    finishOutput(beancount, result.beancount);
    if (gnucash.openFailure.failed())
        result.gnucash = gnucash.openFailure;
    else if (result.gnucash.written() && !gnucash.file.finish())
        result.gnucash = failedOutcome(gnucash.file.reason());
    // Every complete file is moved into place with the ending signals held back, so that
    // a run ended from outside leaves all the old files or all the new ones.
    const RemovingSignalsHeld held;
    moveOutputIntoPlace(csv, result.csv);
    moveOutputIntoPlace(qif, result.qif);
    moveOutputIntoPlace(ofx, result.ofx);
    moveOutputIntoPlace(journal, result.journal);
    moveOutputIntoPlace(beancount, result.beancount);
    moveOutputIntoPlace(gnucash, result.gnucash);
    return result;
}

}  // namespace zyn
