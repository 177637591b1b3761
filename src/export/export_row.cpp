#include "export/export_row.h"

#include <algorithm>

#include "export/value_format.h"

namespace zyn {

namespace {

const Currency* findCurrency(const ListDatabase& listDb, std::uint32_t key) {
    const std::size_t index = listDb.findCurrencyIndex(key);
    return index < listDb.currencies.size() ? &listDb.currencies[index] : nullptr;
}

// The name of the account with the key; key 0 is the unfiled account.
std::string accountNameFor(const ListDatabase& listDb, std::uint32_t key) {
    if (key == 0) return listDb.unfiledAccountName;
    const std::size_t index = listDb.findAccountIndex(key);
    if (index < listDb.accounts.size()) return listDb.accounts[index].name;
    return std::string(kMissingRecordText);
}

// Rows of the unfiled account match both its name and the label the dialogs show.
bool passesAccountFilter(const ListDatabase& listDb, const ExportSettings& settings,
                         const Transaction& transaction, const std::string& account) {
    if (isAllAccounts(settings.accountName)) return true;
    if (settings.accountName == account) return true;
    return transaction.accountId == 0 && settings.accountName == unfiledAccountLabel(listDb);
}

std::string flagText(std::uint8_t flag, std::string_view word) {
    return flag != 0 ? std::string(word) : std::string();
}

}  // namespace

bool buildExportRow(const ListDatabase& listDb, const Currency& defaultCurrency,
                    std::string_view unfiledCategoryText, const ExportSettings& settings,
                    const Transaction& transaction, ExportRow& row) {
    row.account = accountNameFor(listDb, transaction.accountId);
    if (!passesAccountFilter(listDb, settings, transaction, row.account)) return false;

    // The unfiled account and unknown accounts take the home currency; a known account
    // whose currency is missing takes the built-in one.
    Currency accountCurrency = defaultCurrency;
    const std::size_t accountIndex = listDb.findAccountIndex(transaction.accountId);
    if (transaction.accountId != 0 && accountIndex < listDb.accounts.size()) {
        const Currency* found = findCurrency(listDb, listDb.accounts[accountIndex].currencyId);
        accountCurrency = found != nullptr ? *found : builtInDefaultCurrency();
    }

    row.transferAccount = accountNameFor(listDb, transaction.transferAccountId);

    const Currency* found = findCurrency(listDb, transaction.currencyId);
    const Currency transactionCurrency = found != nullptr ? *found : builtInDefaultCurrency();

    if (transaction.categoryId == 0) {
        row.category = std::string(unfiledCategoryText);
    } else {
        const std::size_t index = listDb.findCategoryIndex(transaction.categoryId);
        row.category = index < listDb.categories.size() ? listDb.categories[index].name
                                                        : std::string(kMissingRecordText);
    }

    // Record dates are bytes and a 16-bit year as the handheld stores them, all read
    // as signed numbers.
    if (transaction.recordType == 1) {
        row.date = formatDate(static_cast<std::int8_t>(settings.openingBalanceMonth),
                              static_cast<std::int8_t>(settings.openingBalanceDay),
                              settings.openingBalanceYear, settings.monthFirst,
                              settings.dateSeparator, settings.twoDigitYear);
    } else {
        row.date = formatDate(static_cast<std::int8_t>(transaction.month),
                              static_cast<std::int8_t>(transaction.day),
                              static_cast<std::int16_t>(transaction.year), settings.monthFirst,
                              settings.dateSeparator, settings.twoDigitYear);
    }
    row.time = formatTime(static_cast<std::int8_t>(transaction.hour),
                          static_cast<std::int8_t>(transaction.minute), settings.timeSeparator);

    row.payee = transaction.payee;
    row.debitCredit = transaction.isDebit != 0 ? "Debit" : "Credit";
    row.amount = formatAmount(transaction.amount, transactionCurrency, settings.decimalSymbol);
    row.currency = std::string(transactionCurrency.codeText());

    const double rate =
        transaction.amount == 0.0 ? 1.0 : transaction.accountAmount / transaction.amount;
    row.rate = formatRate(rate, settings.decimalSymbol);
    row.accountAmount =
        formatAmount(transaction.accountAmount, accountCurrency, settings.decimalSymbol);
    row.accountCurrency = std::string(accountCurrency.codeText());

    row.number = transaction.number;
    row.tax = flagText(transaction.isTax, "Tax");
    row.cleared = flagText(transaction.isCleared, "Cleared");
    row.reconciled = flagText(transaction.isReconciled, "Reconciled");

    // The memo becomes one line; carriage returns stay as they are.
    row.memo = transaction.memo;
    std::replace(row.memo.begin(), row.memo.end(), '\n', ' ');
    return true;
}

}  // namespace zyn
