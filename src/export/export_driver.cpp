#include "export/export_driver.h"

#include <optional>

#include "export/crlf_stream.h"
#include "export/csv_writer.h"
#include "export/export_row.h"
#include "export/list_lookup.h"
#include "export/ofx_writer.h"
#include "export/qif_writer.h"
#include "export/value_format.h"

namespace zyn {

namespace {

Currency homeCurrency(const ListDatabase& listDb) {
    const std::size_t index = listDb.findDefaultCurrencyIndex();
    return index < listDb.currencies.size() ? listDb.currencies[index] : builtInDefaultCurrency();
}

// The opening balances are dated the day before the first transaction, or the 1st of
// the previous month when that falls on a 1st. Without a usable first transaction the
// date of the previous export stays.
void deriveOpeningBalanceDate(const TransactionDatabase& transDb, std::size_t transactionCount,
                              ExportSettings& settings) {
    if (transactionCount == 0) return;
    const Transaction& first = transDb.transactions.front();
    if (first.day == 0 || first.month == 0 || first.year == 0) return;
    settings.openingBalanceDay = static_cast<std::uint8_t>(first.day - 1);
    settings.openingBalanceMonth = first.month;
    settings.openingBalanceYear = static_cast<std::int16_t>(first.year);
    if (settings.openingBalanceDay == 0) {
        settings.openingBalanceDay = 1;
        settings.openingBalanceMonth = static_cast<std::uint8_t>(first.month - 1);
    }
    if (settings.openingBalanceMonth == 0) {
        settings.openingBalanceMonth = 12;
        settings.openingBalanceYear = settings.openingBalanceYear - 1;
    }
}

bool passesDateAndFlagFilters(const ExportSettings& settings, const Transaction& transaction) {
    const std::int32_t day = dayNumber(static_cast<std::int8_t>(transaction.month),
                                       static_cast<std::int8_t>(transaction.day),
                                       static_cast<std::int16_t>(transaction.year));
    if (day == 0) return false;
    // Compared unsigned, so both bounds are inclusive and the default range is open.
    const auto unsignedDay = static_cast<std::uint32_t>(day);
    if (unsignedDay < settings.fromDate || unsignedDay > settings.toDate) return false;
    if (settings.clearedOnly && transaction.isCleared == 0) return false;
    if (settings.reconciledOnly && transaction.isReconciled == 0) return false;
    return true;
}

bool streamGood(std::ostream* out) {
    return out == nullptr || !out->fail();
}

}  // namespace

void fixOutputFileName(std::string& name, std::string_view extension) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() < 4 || dot != name.size() - 4)
        name.append(extension);
}

ExportResult runExportToStreams(const ListDatabase& listDb, const TransactionDatabase& transDb,
                                ExportSettings& settings, std::ostream* csvOut,
                                std::ostream* qifOut,
                                std::vector<QifAccountType>& qifAccountTypes) {
    return runExportToStreams(listDb, transDb, settings, csvOut, qifOut, nullptr, qifAccountTypes);
}

ExportResult runExportToStreams(const ListDatabase& listDb, const TransactionDatabase& transDb,
                                ExportSettings& settings, std::ostream* csvOut,
                                std::ostream* qifOut, std::ostream* ofxOut,
                                std::vector<QifAccountType>& qifAccountTypes) {
    ExportResult result;
    const std::size_t transactionCount = transDb.transactions.size();
    const Currency home = homeCurrency(listDb);
    if (settings.exportOpeningBalance)
        deriveOpeningBalanceDate(transDb, transactionCount, settings);
    if (qifOut != nullptr || ofxOut != nullptr) normaliseQifAccountTypes(qifAccountTypes, listDb);

    std::optional<QifWriter> qif;
    if (qifOut != nullptr) {
        qif.emplace(*qifOut, listDb, qifAccountTypes, settings);
        qif->writeQifPreamble();
    }
    if (csvOut != nullptr && settings.csvHeader) writeCsvHeader(*csvOut);

    // One row and one line serve every record, keeping their strings' room.
    const ListLookup lookup(listDb);
    std::optional<OfxWriter> ofx;
    if (ofxOut != nullptr) ofx.emplace(lookup, home, transDb, settings, qifAccountTypes);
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
            if (buildExportRow(lookup, home, kUnfiledCategoryText, settings,
                               transDb.openingBalances[i], row))
                writeRow(true, i);
        }
    }

    for (std::size_t i = 0; i < transactionCount; ++i) {
        const Transaction& transaction = transDb.transactions[i];
        if (!passesDateAndFlagFilters(settings, transaction)) continue;
        if (buildExportRow(lookup, home, kUnfiledCategoryText, settings, transaction, row))
            writeRow(false, i);
    }

    if (qifOut != nullptr) qifOut->flush();
    if (ofx) ofx->write(*ofxOut);
    result.csvWritten = streamGood(csvOut);
    result.qifWritten = streamGood(qifOut);
    result.ofxWritten = streamGood(ofxOut);
    return result;
}

ExportResult runExport(const ListDatabase& listDb, const TransactionDatabase& transDb,
                       ExportSettings& settings, bool csvRequested, std::string& csvOutputPath,
                       bool qifRequested, std::string& qifOutputPath,
                       std::vector<QifAccountType>& qifAccountTypes) {
    // A file that cannot be created is left out; the other one is still written.
    CrlfOutputFile csvFile;
    CrlfOutputFile qifFile;
    if (csvRequested) {
        fixOutputFileName(csvOutputPath, ".csv");
        csvFile.open(csvOutputPath);
    }
    if (qifRequested) {
        fixOutputFileName(qifOutputPath, ".qif");
        normaliseQifAccountTypes(qifAccountTypes, listDb);
        qifFile.open(qifOutputPath);
    }

    ExportResult result = runExportToStreams(
        listDb, transDb, settings, csvFile.isOpen() ? &csvFile.stream() : nullptr,
        qifFile.isOpen() ? &qifFile.stream() : nullptr, qifAccountTypes);

    // close() is false for a file that was never opened.
    if (csvRequested) result.csvWritten = csvFile.close() && result.csvWritten;
    if (qifRequested) result.qifWritten = qifFile.close() && result.qifWritten;
    return result;
}

}  // namespace zyn
