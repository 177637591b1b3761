#include "export/export_row.h"

#include <algorithm>

#include "export/list_lookup.h"
#include "export/value_format.h"

namespace zyn {

namespace {

const Currency* findCurrency(const ListLookup& lookup, std::uint32_t key) {
    const std::vector<Currency>& currencies = lookup.listDb().currencies;
    const std::size_t index = lookup.currencyIndex(key);
    return index < currencies.size() ? &currencies[index] : nullptr;
}

// The account with the key; null for key 0 (the unfiled account) and unknown keys.
const Account* findAccount(const ListLookup& lookup, std::uint32_t key) {
    if (key == 0) return nullptr;
    const std::vector<Account>& accounts = lookup.listDb().accounts;
    const std::size_t index = lookup.accountIndex(key);
    return index < accounts.size() ? &accounts[index] : nullptr;
}

// The name of the account with the key; key 0 is the unfiled account.
std::string_view accountNameFor(const ListLookup& lookup, std::uint32_t key,
                                const Account* account) {
    if (key == 0) return lookup.listDb().unfiledAccountName;
    return account != nullptr ? std::string_view(account->name) : kMissingRecordText;
}

bool passesAccountFilter(const ListLookup& lookup, const ExportSettings& settings,
                         const Transaction& transaction, const std::string& account) {
    return accountFilterSelects(settings.accountName, account, transaction.accountId == 0,
                                lookup.unfiledLabel());
}

void assignFlag(std::string& text, std::uint8_t flag, std::string_view word) {
    if (flag != 0)
        text.assign(word);
    else
        text.clear();
}

}  // namespace

bool buildExportRow(const ListDatabase& listDb, const Currency& defaultCurrency,
                    std::string_view unfiledCategoryText, const ExportSettings& settings,
                    const Transaction& transaction, ExportRow& row) {
    return buildExportRow(ListLookup(listDb), defaultCurrency, unfiledCategoryText, settings,
                          transaction, row);
}

bool buildExportRow(const ListLookup& lookup, const Currency& defaultCurrency,
                    std::string_view unfiledCategoryText, const ExportSettings& settings,
                    const Transaction& transaction, ExportRow& row) {
    const Account* account = findAccount(lookup, transaction.accountId);
    row.account.assign(accountNameFor(lookup, transaction.accountId, account));
    if (!passesAccountFilter(lookup, settings, transaction, row.account)) return false;

    // The unfiled account and unknown accounts take the home currency; a known account
    // whose currency is missing takes the built-in one.
    const Currency builtIn = builtInDefaultCurrency();
    const Currency* accountCurrency = &defaultCurrency;
    if (account != nullptr) {
        const Currency* found = findCurrency(lookup, account->currencyId);
        accountCurrency = found != nullptr ? found : &builtIn;
    }

    const std::uint32_t transferKey = transaction.transferAccountId;
    row.transferAccount.assign(
        accountNameFor(lookup, transferKey, findAccount(lookup, transferKey)));

    const Currency* found = findCurrency(lookup, transaction.currencyId);
    const Currency& transactionCurrency = found != nullptr ? *found : builtIn;

    if (transaction.categoryId == 0) {
        row.category.assign(unfiledCategoryText);
    } else {
        const std::vector<Category>& categories = lookup.listDb().categories;
        const std::size_t index = lookup.categoryIndex(transaction.categoryId);
        if (index < categories.size())
            row.category.assign(categories[index].name);
        else
            row.category.assign(kMissingRecordText);
    }

    // Record dates are bytes and a 16-bit year as the handheld stores them, all read
    // as signed numbers.
    row.date.clear();
    if (transaction.recordType == 1) {
        appendDate(row.date, static_cast<std::int8_t>(settings.openingBalanceMonth),
                   static_cast<std::int8_t>(settings.openingBalanceDay),
                   settings.openingBalanceYear, settings.monthFirst, settings.dateSeparator,
                   settings.twoDigitYear);
    } else {
        appendDate(row.date, static_cast<std::int8_t>(transaction.month),
                   static_cast<std::int8_t>(transaction.day),
                   static_cast<std::int16_t>(transaction.year), settings.monthFirst,
                   settings.dateSeparator, settings.twoDigitYear);
    }
    row.time.clear();
    appendTime(row.time, static_cast<std::int8_t>(transaction.hour),
               static_cast<std::int8_t>(transaction.minute), settings.timeSeparator);

    row.payee.assign(transaction.payee);
    row.debitCredit.assign(transaction.isDebit != 0 ? "Debit" : "Credit");
    row.amount.clear();
    appendAmount(row.amount, transaction.amount, transactionCurrency, settings.decimalSymbol);
    row.currency.assign(transactionCurrency.codeText());

    const double rate =
        transaction.amount == 0.0 ? 1.0 : transaction.accountAmount / transaction.amount;
    row.rate.clear();
    appendRate(row.rate, rate, settings.decimalSymbol);
    row.accountAmount.clear();
    appendAmount(row.accountAmount, transaction.accountAmount, *accountCurrency,
                 settings.decimalSymbol);
    row.accountCurrency.assign(accountCurrency->codeText());

    row.number.assign(transaction.number);
    assignFlag(row.tax, transaction.isTax, "Tax");
    assignFlag(row.cleared, transaction.isCleared, "Cleared");
    assignFlag(row.reconciled, transaction.isReconciled, "Reconciled");

    // The memo becomes one line; carriage returns stay as they are.
    row.memo.assign(transaction.memo);
    std::replace(row.memo.begin(), row.memo.end(), '\n', ' ');
    return true;
}

}  // namespace zyn
