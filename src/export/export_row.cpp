/*
 * Turns one database record into the row that the writers and the summary read. buildExportRow
 * finds the record's account and puts its name in the row, lets the account filter decide on that
 * name, and only then looks up the currencies, the transfer account and the category. The texts
 * and the facts of the row are then filled from those lookups. One row is reused from record to
 * record, so each step has to overwrite what the record before left behind. Keys without a list
 * record get a placeholder text or a fallback currency, and the row is still built.
 */
#include "export/export_row.h"

#include <algorithm>

#include "export/books.h"
#include "export/currency_choice.h"
#include "export/list_lookup.h"
#include "export/record_dates.h"
#include "export/record_sign.h"
#include "export/value_format.h"

namespace zyn {

namespace {

// The account with the key; null for key 0 (the unfiled account) and unknown keys.
const Account* findAccount(const ListLookup& lookup, std::uint32_t key) {
    if (key == 0) return nullptr;
    const std::vector<Account>& accounts = lookup.listDb().accounts;
    const std::size_t index = lookup.accountIndex(key);
    // An index at or past the end of the list means that no account has the key.
    return index < accounts.size() ? &accounts[index] : nullptr;
}

// The name of the account with the key; key 0 is the unfiled account.
std::string_view accountNameFor(const ListLookup& lookup, std::uint32_t key,
                                const Account* account) {
    if (key == 0) return lookup.listDb().unfiledAccountName;
    return account != nullptr ? std::string_view(account->name) : kMissingRecordText;
}

std::string_view categoryNameFor(const ListLookup& lookup, std::uint32_t key,
                                 std::string_view unfiledCategoryText) {
    if (key == 0) return unfiledCategoryText;
    const std::vector<Category>& categories = lookup.listDb().categories;
    const std::size_t index = lookup.categoryIndex(key);
    return index < categories.size() ? std::string_view(categories[index].name)
                                     : kMissingRecordText;
}

bool passesAccountFilter(const ListLookup& lookup, const ExportSettings& settings,
                         const Transaction& transaction, const std::string& account) {
    return accountFilterSelects(settings.accountName, account, transaction.accountId == 0,
                                lookup.unfiledLabel());
}

// The list records a transaction that passed the account filter refers to.
struct RowRecords {
    // Both currency pointers are set from references in findRowRecords, so they are not null once
    // it returns, and the functions that fill the row dereference them unchecked.
    const Currency* accountCurrency = nullptr;
    const Currency* transactionCurrency = nullptr;
    // Without a transfer key this is the unfiled account's name, not an empty text, so only the
    // flag below tells whether there is a transfer.
    std::string_view transferAccount;
    bool transfer = false;  // the books' transfer: B receives the other side
    bool transactionCurrencyKnown = false;
    std::string_view category;
};

// Two fallbacks differ here: no account at all gives the home currency, while an account whose
// currency ID is not in the list gives the built-in one.
const Currency& currencyOfAccount(const ListLookup& lookup, const Currency& homeCurrency,
                                  const Account* account) {
    return account != nullptr ? currencyOrBuiltIn(lookup, account->currencyId) : homeCurrency;
}

RowRecords findRowRecords(const ListLookup& lookup, const Currency& defaultCurrency,
                          std::string_view unfiledCategoryText, const Transaction& transaction,
                          const Account* account) {
    RowRecords records;
    records.accountCurrency = &currencyOfAccount(lookup, defaultCurrency, account);
    // The index is kept because it also tells, two lines on, whether the list holds the currency;
    // the fallback record alone would not show that.
    const std::size_t currencyIndex = lookup.currencyIndex(transaction.currencyId);
    records.transactionCurrency = &currencyAtOrBuiltIn(lookup.listDb(), currencyIndex);
    records.transactionCurrencyKnown = currencyIndex < lookup.listDb().currencies.size();
    const std::uint32_t transferKey = transaction.transferAccountId;
    const Account* transferAccount = findAccount(lookup, transferKey);
    records.transferAccount = accountNameFor(lookup, transferKey, transferAccount);
    records.transfer = transferAccountPosition(lookup, transaction).has_value();
    records.category = categoryNameFor(lookup, transaction.categoryId, unfiledCategoryText);
    return records;
}

// Any nonzero byte counts as set. The text is cleared otherwise, or a reused row would keep the
// word of an earlier record.
void assignFlag(std::string& text, std::uint8_t flag, std::string_view word) {
    if (flag != 0)
        text.assign(word);
    else
        text.clear();
}

// An opening balance carries the date the settings give it, a transaction its own.
RecordDate writtenDate(const ExportSettings& settings, const Transaction& transaction) {
    return transaction.isOpeningBalance() ? settingsOpeningBalanceDate(settings)
                                          : transactionDate(transaction);
}

// The rate of the stored amounts, 1 for an amount of 0.
double storedRate(const Transaction& transaction) {
    // The test avoids a division by zero. An amount of 50 with an account amount of 40 gives 0.8,
    // account currency per unit of the transaction's.
    return transaction.amount == 0.0 ? 1.0 : transaction.accountAmount / transaction.amount;
}

// What the writers need beyond the texts.
void fillRowFacts(const ExportSettings& settings, const Transaction& transaction,
                  const RowRecords& records, ExportRow& row) {
    row.record = &transaction;
    row.openingBalance = transaction.isOpeningBalance();
    // Taken from the same date as the row's date text, so the two agree for opening balances too.
    row.day = dayNumber(writtenDate(settings, transaction));
    row.transfer = records.transfer;
    row.accountCurrencyRecord = records.accountCurrency;
    row.currencyRecord = records.transactionCurrency;
    row.signedAccountAmount = signedAccountAmount(transaction, *records.accountCurrency);
    // Only a currency the list database holds is known to differ from the account's.
    row.foreignCurrency =
        records.transactionCurrencyKnown &&
        records.transactionCurrency->codeText() != records.accountCurrency->codeText();
    // The number behind the rate text, before any formatting; both come from storedRate.
    row.rateValue = storedRate(transaction);
}

// The texts the export's summary reads beside the account's, which the filter has
// already set.
void fillSummaryTexts(const ExportSettings& settings, const Transaction& transaction,
                      const RowRecords& records, ExportRow& row) {
    // The append functions add to what is there, so each text is cleared first; without that a
    // reused row would collect the dates of all its records.
    row.date.clear();
    appendDate(row.date, writtenDate(settings, transaction), settings);
    row.accountCurrency.assign(records.accountCurrency->codeText());
}

// The texts only the writers read.
void fillWrittenTexts(const ExportSettings& settings, const Transaction& transaction,
                      const RowRecords& records, ExportRow& row) {
    row.transferAccount.assign(records.transferAccount);
    row.category.assign(records.category);

    row.time.clear();
    appendTime(row.time, transactionTime(transaction), settings);

    const Currency& transactionCurrency = *records.transactionCurrency;
    row.payee.assign(transaction.payee);
    // The amounts below are passed on as stored, so this word tells the direction in the texts;
    // the signed amount is a separate field.
    row.debitCredit.assign(transaction.isDebit != 0 ? "Debit" : "Credit");
    row.amount.clear();
    // The amount is formatted by the transaction's own currency, the account amount further down
    // by the account's. Exchanging the two would apply the wrong currency's format.
    appendAmount(row.amount, transaction.amount, transactionCurrency, settings.decimalSymbol);
    row.currency.assign(transactionCurrency.codeText());

    row.rate.clear();
    appendRate(row.rate, storedRate(transaction), settings.decimalSymbol);
    row.accountAmount.clear();
    appendAmount(row.accountAmount, transaction.accountAmount, *records.accountCurrency,
                 settings.decimalSymbol);

    row.number.assign(transaction.number);
    assignFlag(row.tax, transaction.isTax, "Tax");
    assignFlag(row.cleared, transaction.isCleared, "Cleared");
    assignFlag(row.reconciled, transaction.isReconciled, "Reconciled");

    // The memo becomes one line; carriage returns stay as they are.
    row.memo.assign(transaction.memo);
    // One blank replaces each line feed, so the length stays the same: "rent", line feed, "May"
    // becomes "rent May".
    std::replace(row.memo.begin(), row.memo.end(), '\n', ' ');
}

}  // namespace

// Uses the same lookup as the rows, so the currency agrees with theirs as long as the caller
// passes the same home currency to both.
const Currency& accountCurrency(const ListLookup& lookup, const Currency& homeCurrency,
                                std::uint32_t accountKey) {
    return currencyOfAccount(lookup, homeCurrency, findAccount(lookup, accountKey));
}

bool buildExportRow(const ListLookup& lookup, const Currency& defaultCurrency,
                    std::string_view unfiledCategoryText, const ExportSettings& settings,
                    const Transaction& transaction, std::size_t position, RowTexts texts,
                    ExportRow& row) {
    const Account* account = findAccount(lookup, transaction.accountId);
    // Must come before the filter, which compares this text. It is also the one field that a
    // rejected record changes.
    row.account.assign(accountNameFor(lookup, transaction.accountId, account));
    if (!passesAccountFilter(lookup, settings, transaction, row.account)) return false;
    // Looked up only after the filter, so rejected records cost no more than their account.
    const RowRecords records =
        findRowRecords(lookup, defaultCurrency, unfiledCategoryText, transaction, account);
    fillSummaryTexts(settings, transaction, records, row);
    // With SummaryOnly the other texts still belong to an earlier record, so they must not be
    // read.
    if (texts == RowTexts::Every) fillWrittenTexts(settings, transaction, records, row);
    // The facts are filled in both modes, since the summary needs the day and the signed amount.
    fillRowFacts(settings, transaction, records, row);
    row.recordPosition = position;
    return true;
}

}  // namespace zyn
