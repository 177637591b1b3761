#include "export/backup_listing.h"

#include <cstdint>

#include "db/backup_folder.h"
#include "export/backup_report.h"
#include "export/currency_choice.h"
#include "export/record_dates.h"
#include "export/value_format.h"

namespace zyn {

namespace {

std::int32_t transactionDay(const Transaction& transaction) {
    return dayNumber(transactionDate(transaction));
}

void writeAccounts(std::ostream& out, const ListDatabase& listDb, const ExportSettings& settings) {
    out << "Accounts: " << listDb.accounts.size() << '\n';
    for (std::size_t i = 0; i < listDb.accounts.size(); ++i) {
        const Account& account = listDb.accounts[i];
        const Currency& currency = currencyOrBuiltIn(listDb, account.currencyId);
        out << "  " << i + 1 << ". " << account.name << " (" << currency.codeText()
            << "), credit limit "
            << formatAmount(account.creditLimit, currency, settings.decimalSymbol) << '\n';
    }
    out << "Unfiled account: " << unfiledAccountLabel(listDb) << '\n';
}

void writeCurrencies(std::ostream& out, const ListDatabase& listDb) {
    out << "Currencies: " << listDb.currencies.size() << '\n';
    for (const Currency& currency : listDb.currencies) {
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
    out << "Transactions: " << transDb.transactions.size();
    const Transaction* earliest = nullptr;
    const Transaction* latest = nullptr;
    // Day numbers compare as unsigned, as the export's date filter does.
    std::uint32_t earliestDay = 0;
    std::uint32_t latestDay = 0;
    for (const Transaction& transaction : transDb.transactions) {
        const auto day = static_cast<std::uint32_t>(transactionDay(transaction));
        if (day == 0) {
            continue;
        }
        if (earliest == nullptr || day < earliestDay) {
            earliest = &transaction;
            earliestDay = day;
        }
        if (latest == nullptr || day > latestDay) {
            latest = &transaction;
            latestDay = day;
        }
    }
    if (earliest != nullptr) {
        out << ", from " << formatDate(transactionDate(*earliest), settings) << " to "
            << formatDate(transactionDate(*latest), settings);
    }
    out << '\n';
}

}  // namespace

void writeBackupListing(std::ostream& out, const std::string& backupFolder, const BackupLoad& load,
                        const ListDatabase& listDb, const TransactionDatabase& transDb,
                        const ExportSettings& settings) {
    out << "Backup folder: " << (backupFolder.empty() ? "(current folder)" : backupFolder) << '\n';
    out << recordCountsLine(kListDatabaseFileName, load.list) << '\n';
    out << recordCountsLine(kTransactionDatabaseFileName, load.transactions) << '\n';
    writeAccounts(out, listDb, settings);
    writeCurrencies(out, listDb);
    out << "Categories: " << listDb.categories.size() << '\n';
    out << "Opening balances: " << transDb.openingBalances.size() << '\n';
    writeTransactions(out, transDb, settings);
}

}  // namespace zyn
