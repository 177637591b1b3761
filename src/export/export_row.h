#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_settings.h"
#include "export/value_format.h"

namespace zyn {

inline constexpr std::string_view kMissingRecordText = "???";
inline constexpr std::string_view kUnfiledCategoryText = "Unfiled";

// One exported record: the 17 texts of its CSV line, in column order, and what the
// other writers need beyond them. The row builder fills every field once per record;
// the writers only read it, so they may take it in any order.
struct ExportRow {
    std::string date;
    std::string time;
    std::string account;
    std::string payee;
    std::string debitCredit;
    std::string amount;
    std::string currency;
    std::string rate;
    std::string accountAmount;
    std::string accountCurrency;
    std::string number;
    std::string category;
    std::string transferAccount;
    std::string tax;
    std::string cleared;
    std::string reconciled;
    std::string memo;

    // What the row refers to lives in the transaction and list databases the row was
    // built from, which outlive every export; a row is read only within its export.
    //
    // The record the row was built from (its unique ID, keys and stored values), and
    // where it lies: position `recordPosition` of the database's opening balances or
    // transactions, as `openingBalance` says.
    const Transaction* record = nullptr;
    bool openingBalance = false;
    std::size_t recordPosition = 0;
    // The day number of the date written in the row; 0 when that date names no day.
    std::int32_t day = 0;
    // A transfer to another account that the list database holds (the books say which).
    bool transfer = false;
    // The account amount as written, with the debit's sign (a debit of a negative
    // amount is positive); nothing when it is not a number.
    std::optional<WrittenAmount> signedAccountAmount;
    const Currency* accountCurrencyRecord = nullptr;
    const Currency* currencyRecord = nullptr;  // the transaction's own
    // The transaction's own currency is one the list database holds and differs from
    // the account's. The rate is the account amount per unit of the amount.
    bool foreignCurrency = false;
    double rateValue = 1.0;
};

class ListLookup;

// The currency of the account with the key, in which its amounts are written: the
// account's own (or the built-in one when the list lacks it); the home currency for
// the unfiled account and keys that name no account.
const Currency& accountCurrency(const ListLookup& lookup, const Currency& homeCurrency,
                                std::uint32_t accountKey);

// Which texts a row is built with: all 17, or, when no writer takes the row, only those
// the export's summary reads (the date, the account and its currency), the others left
// as they were.
enum class RowTexts { Every, SummaryOnly };

// Fills the row from the record at `position` of its sequence; false when the account
// filter rejects the transaction (the row is then incomplete and must not be written).
// Every text asked for is rewritten, so one row can serve a whole export and keep its
// strings' room.
bool buildExportRow(const ListLookup& lookup, const Currency& defaultCurrency,
                    std::string_view unfiledCategoryText, const ExportSettings& settings,
                    const Transaction& transaction, std::size_t position, RowTexts texts,
                    ExportRow& row);

}  // namespace zyn
