/*
 * Writes a loaded backup as plain text to a stream, one section after another. The shorter
 * `writeBackupListing` first runs the export without outputs to get its row sums, then hands them
 * to the longer one, which does all the printing. The section helpers end their own lines and keep
 * nothing between calls, so the order of the calls is the order of the text. `transactionSpan`
 * also serves callers outside this file.
 */
#include "export/backup_listing.h"

#include <cstdint>
#include <vector>

#include "db/backup_folder.h"
#include "export/backup_report.h"
#include "export/currency_choice.h"
#include "export/export_driver.h"
#include "export/record_dates.h"
#include "export/summary_table.h"
#include "export/value_format.h"

namespace zyn {

namespace {

std::int32_t transactionDay(const Transaction& transaction) {
    return dayNumber(transactionDate(transaction));
}

// Accounts are numbered from 1 by their position in the list. The currency is looked up for each
// account, because it gives both the code shown and the way the credit limit is formatted.
void writeAccounts(std::ostream& out, const ListDatabase& listDb, const ExportSettings& settings) {
    out << "Accounts: " << listDb.accounts.size() << '\n';
    for (std::size_t i = 0; i < listDb.accounts.size(); ++i) {
        const Account& account = listDb.accounts[i];
        const Currency& currency = currencyOrBuiltIn(listDb, account.currencyId);
        out << "  " << i + 1 << ". " << account.name << " (" << currency.codeText()
            << "), credit limit "
            << formatAmount(account.creditLimit, currency, settings.decimalSymbol) << '\n';
    }
    // Stands outside the numbered accounts and is not part of the count in the heading.
    out << "Unfiled account: " << unfiledAccountLabel(listDb) << '\n';
}

void writeCurrencies(std::ostream& out, const ListDatabase& listDb) {
    out << "Currencies: " << listDb.currencies.size() << '\n';
    for (const Currency& currency : listDb.currencies) {
        // Both flags are tested against zero, so any other value counts as set.
        out << "  " << currency.codeText() << ", "
            << (currency.hasDecimals != 0 ? "2 decimals" : "no decimals");
        if (currency.isDefault != 0) {
            out << ", default";
        }
        out << '\n';
    }
}

void writeTransactions(std::ostream& out, const TransactionDatabase& transDb,
                       const ExportSettings& settings) {
    out << "Transactions: " << transDb.transactions().size();
    const TransactionSpan span = transactionSpan(transDb);
    // `transactionSpan` sets both pointers at the same transaction, so testing one covers the
    // other. Without a valid date the line ends after the count, which still includes the undated
    // transactions.
    if (span.earliest != nullptr) {
        out << ", from " << formatDate(transactionDate(*span.earliest), settings) << " to "
            << formatDate(transactionDate(*span.latest), settings);
    }
    out << '\n';
}

std::string dayText(std::uint32_t day, const ExportSettings& settings) {
    // The settings hold days unsigned while the calendar conversion takes them signed, hence the
    // cast. Month and day fit the narrow fields of `RecordDate`, whose order is month, day, year.
    const CalendarDate date = calendarDate(static_cast<std::int32_t>(day));
    return formatDate(RecordDate{static_cast<std::int8_t>(date.month),
                                 static_cast<std::int8_t>(date.day), date.year},
                      settings);
}

// The choices that select the rows, in words.
std::string selectionText(const ExportSettings& settings) {
    // Default settings tell which date limits are open: a limit equal to its default is taken as
    // not set and is left out of the words.
    const ExportSettings open;
    std::string text = isAllAccounts(settings.accountName) ? std::string("every account")
                                                           : "the account " + settings.accountName;
    const bool from = settings.fromDate != open.fromDate;
    const bool to = settings.toDate != open.toDate;
    if (from && to) {
        text += ", from " + dayText(settings.fromDate, settings) + " to " +
                dayText(settings.toDate, settings);
    } else if (from) {
        text += ", from " + dayText(settings.fromDate, settings) + " on";
    } else if (to) {
        text += ", up to " + dayText(settings.toDate, settings);
    } else {
        text += ", every date";
    }
    if (settings.clearedOnly) text += ", cleared only";
    if (settings.reconciledOnly) text += ", reconciled only";
    if (settings.exportOpeningBalance) text += ", with the opening balances";
    return text;
}

// What an export with these settings would hold: the rows, account by account.
void writeSelection(std::ostream& out, const ExportSettings& settings,
                    const ExportSummary& selection) {
    // The total is summed from the accounts, so it agrees with the table below it. A total of 0
    // reads "0 rows"; only 1 takes the singular.
    std::size_t rows = 0;
    for (const AccountSummary& account : selection.accounts) rows += account.rows;
    out << "Export of " << selectionText(settings) << ": " << rows << (rows == 1 ? " row" : " rows")
        << '\n';
    for (const std::string& line : summaryTable(selection, settings)) out << "  " << line << '\n';
}

}  // namespace

// The pointers lead into `transDb`, so they must not outlive its transactions. With days 500, 0,
// 300 and 300, the 500 first sets both ends, the 0 is skipped, the first 300 becomes the earliest,
// and the second changes nothing because the comparisons are strict.
TransactionSpan transactionSpan(const TransactionDatabase& transDb) {
    TransactionSpan span;
    // Day numbers compare as unsigned, as the export's date filter does.
    std::uint32_t earliestDay = 0;
    std::uint32_t latestDay = 0;
    for (const Transaction& transaction : transDb.transactions()) {
        // A negative day number wraps to a very large one here, so it would sort as late, not
        // early.
        const auto day = static_cast<std::uint32_t>(transactionDay(transaction));
        if (day == 0) {
            continue;
        }
        // The null test lets the first dated transaction in; compared with the starting 0 alone,
        // no day could ever be earlier.
        if (span.earliest == nullptr || day < earliestDay) {
            span.earliest = &transaction;
            earliestDay = day;
        }
        if (span.latest == nullptr || day > latestDay) {
            span.latest = &transaction;
            latestDay = day;
        }
    }
    return span;
}

void writeBackupListing(std::ostream& out, const std::string& backupFolder, const BackupLoad& load,
                        const ListDatabase& listDb, const TransactionDatabase& transDb,
                        const ExportSettings& settings) {
    // The export call needs somewhere to put the account types; the listing uses only the summary.
    std::vector<QifAccountType> types;
    const ExportResult result = runExportToStreams(listDb, transDb, settings, {}, types);
    writeBackupListing(out, backupFolder, load, listDb, transDb, settings, result.summary);
}

void writeBackupListing(std::ostream& out, const std::string& backupFolder, const BackupLoad& load,
                        const ListDatabase& listDb, const TransactionDatabase& transDb,
                        const ExportSettings& settings, const ExportSummary& selection) {
    out << "Backup folder: " << (backupFolder.empty() ? "(current folder)" : backupFolder) << '\n';
    out << recordCountsLine(kListDatabaseFileName, load.list) << '\n';
    out << recordCountsLine(kTransactionDatabaseFileName, load.transactions) << '\n';
    writeAccounts(out, listDb, settings);
    writeCurrencies(out, listDb);
    out << "Categories: " << listDb.categories.size() << '\n';
    out << "Opening balances: " << transDb.openingBalances().size() << '\n';
    writeTransactions(out, transDb, settings);
    writeSelection(out, settings, selection);
}

}  // namespace zyn
