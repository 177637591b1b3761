#include "export/export_driver.h"

#include <filesystem>
#include <iterator>
#include <optional>
#include <utility>

#include "export/csv_writer.h"
#include "export/currency_choice.h"
#include "export/export_row.h"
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
OpeningBalanceDate openingBalanceDate(const TransactionDatabase& transDb,
                                      const ExportSettings& settings) {
    OpeningBalanceDate date{settings.openingBalanceMonth, settings.openingBalanceDay,
                            settings.openingBalanceYear};
    if (transDb.transactions.empty()) return date;
    const Transaction& first = transDb.transactions.front();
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

bool passesDateAndFlagFilters(const ExportSettings& settings, const Transaction& transaction) {
    const std::int32_t day = dayNumber(transactionDate(transaction));
    if (day == 0) return false;
    // Compared unsigned, so both bounds are inclusive and the default range is open.
    const auto unsignedDay = static_cast<std::uint32_t>(day);
    if (unsignedDay < settings.fromDate || unsignedDay > settings.toDate) return false;
    if (settings.clearedOnly && transaction.isCleared == 0) return false;
    if (settings.reconciledOnly && transaction.isReconciled == 0) return false;
    return true;
}

// The outcome of an output written to a stream the caller owns; the caller knows why
// its stream failed (the error number its buffer kept), the driver does not.
OutputOutcome streamOutcome(std::ostream* out) {
    if (out == nullptr) return {};
    return {out->fail() ? OutputStatus::Failed : OutputStatus::Written, {}};
}

OutputOutcome failedOutcome(std::string reason) {
    return {OutputStatus::Failed, std::move(reason)};
}

}  // namespace

void fixOutputFileName(std::string& name, std::string_view extension) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(filePath(name), error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() < 4 || dot != name.size() - 4)
        name.append(extension);
}

ExportResult runExportToStreams(const ListDatabase& listDb, const TransactionDatabase& transDb,
                                const ExportSettings& settings, ExportStreams streams,
                                std::vector<QifAccountType>& qifAccountTypes) {
    ExportResult result;
    const Currency& home = homeCurrency(listDb);
    std::ostream* csvOut = streams.csv;
    std::ostream* qifOut = streams.qif;
    std::ostream* ofxOut = streams.ofx;

    // The rows read the opening balances' date from the settings.
    ExportSettings rowSettings = settings;
    if (settings.exportOpeningBalance) {
        result.openingBalanceDate = openingBalanceDate(transDb, settings);
        rowSettings.openingBalanceMonth = result.openingBalanceDate.month;
        rowSettings.openingBalanceDay = result.openingBalanceDate.day;
        rowSettings.openingBalanceYear = result.openingBalanceDate.year;
    } else {
        result.openingBalanceDate = {settings.openingBalanceMonth, settings.openingBalanceDay,
                                     settings.openingBalanceYear};
    }

    if (qifOut != nullptr || ofxOut != nullptr) QifTypePositions(listDb).normalise(qifAccountTypes);
    std::optional<QifWriter> qif;
    if (qifOut != nullptr) {
        qif.emplace(*qifOut, listDb, qifAccountTypes, rowSettings);
        qif->writeQifPreamble();
    }
    if (csvOut != nullptr && settings.csvHeader) writeCsvHeader(*csvOut);

    // One row and one line serve every record, keeping their strings' room.
    const ListLookup lookup(listDb);
    // The OFX file is written at the end: its statements group the rows by account.
    std::optional<OfxWriter> ofx;
    if (ofxOut != nullptr) ofx.emplace(lookup, home, transDb, rowSettings, qifAccountTypes);
    ExportRow row;
    std::string csvLine;
    const auto writeRow = [&](bool openingBalance, std::size_t index) {
        if (csvOut != nullptr) writeCsvRow(*csvOut, row, csvLine);
        if (qif) {
            if (openingBalance)
                qif->writeQifOpeningBalance(row);
            else
                qif->writeQifTransaction(row);
        }
        if (ofx) {
            if (openingBalance)
                ofx->addOpeningBalance(index);
            else
                ofx->addTransaction(index);
        }
        if (csvOut != nullptr || qif || ofx) ++result.rowsWritten;
    };

    if (settings.exportOpeningBalance) {
        // Opening balances pass neither the date range nor the flag filters, only the
        // account filter.
        for (std::size_t i = 0; i < transDb.openingBalances.size(); ++i) {
            if (buildExportRow(lookup, home, kUnfiledCategoryText, rowSettings,
                               transDb.openingBalances[i], row))
                writeRow(true, i);
        }
    }

    for (std::size_t i = 0; i < transDb.transactions.size(); ++i) {
        const Transaction& transaction = transDb.transactions[i];
        if (!passesDateAndFlagFilters(settings, transaction)) continue;
        if (buildExportRow(lookup, home, kUnfiledCategoryText, rowSettings, transaction, row))
            writeRow(false, i);
    }

    if (ofx) ofx->write(*ofxOut);
    if (csvOut != nullptr) csvOut->flush();
    if (qifOut != nullptr) qifOut->flush();
    result.csv = streamOutcome(csvOut);
    result.qif = streamOutcome(qifOut);
    result.ofx = streamOutcome(ofxOut);
    return result;
}

ExportResult runExport(const ListDatabase& listDb, const TransactionDatabase& transDb,
                       const ExportSettings& settings, ExportTargets& targets,
                       std::vector<QifAccountType>& qifAccountTypes) {
    struct Output {
        ExportTarget& target;
        std::string_view extension;
        ReplacingFile file;
        std::ostream* stream = nullptr;
        OutputOutcome openFailure;
    };
    Output outputs[] = {{targets.csv, ".csv", {}, nullptr, {}},
                        {targets.qif, ".qif", {}, nullptr, {}},
                        {targets.ofx, ".ofx", {}, nullptr, {}}};
    // An output that cannot be opened is left out; the others are still written.
    for (Output& output : outputs) {
        if (output.target.stream != nullptr) {
            output.stream = output.target.stream;
        } else if (!output.target.path.empty()) {
            fixOutputFileName(output.target.path, output.extension);
            if (output.file.open(output.target.path))
                output.stream = &output.file.stream();
            else
                output.openFailure = failedOutcome(output.file.reason());
        }
    }

    ExportResult result = runExportToStreams(
        listDb, transDb, settings, {outputs[0].stream, outputs[1].stream, outputs[2].stream},
        qifAccountTypes);
    OutputOutcome* outcomes[] = {&result.csv, &result.qif, &result.ofx};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        Output& output = outputs[i];
        OutputOutcome& outcome = *outcomes[i];
        if (output.openFailure.failed()) {
            outcome = output.openFailure;
        } else if (output.file.isOpen() && !output.file.commit()) {
            // The old file stays; the file's own record of the failure names the reason.
            outcome = failedOutcome(output.file.reason());
        }
    }
    return result;
}

}  // namespace zyn
