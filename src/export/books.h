#pragma once

// The handheld's books in double entry: its accounts, its categories as income and
// expense accounts, an equity account for opening balances, and for each exported
// record the postings it makes. Every writer that needs double entry reads them, so
// all of them agree on the rules, which live here alone:
//
// - A record (opening balance or transaction) moves its account amount into its own
//   account, in that account's currency: minus for a debit, plus for a credit (a
//   debit of a negative amount moves money in).
// - A transaction whose transfer key names another account B of the list database is
//   a transfer: B receives the opposite. B's amount is the transaction's amount when
//   the transaction's currency is B's; otherwise the account amount when the two
//   accounts share a currency (the same code); otherwise B's side is posted in the
//   transaction's currency (its amount) and the transaction carries a note naming it.
// - A transfer key of 0, of the record's own account, or naming no account makes no
//   transfer: the other side is the record's category, as for every other
//   transaction (key 0: "Unfiled"; a key naming no category: "???").
// - An opening balance's other side is the equity account "Opening Balances".
// - A category is an income account when more of its transactions in the whole
//   backup (whatever the filters) move money into their account than out of it;
//   otherwise, ties and unused categories included, an expense account.
// - A transaction's currency is that of its own account: each posting's value is in
//   it, the postings' values sum to zero, and a posting whose commodity differs
//   (B's side of a transfer between currencies) has its amount and its value.
// - An account of type ccard is a liability, bank and cash accounts are assets.
//
// The filters are the export's: the account filter keeps the transactions that move
// money into or out of a selected account (its own records and the transfers into
// it); the date range, -c and -r select transactions as for every output; opening
// balances pass the account filter only. With a first date (-from), every selected
// account instead opens at its balance at the end of the day before, in one carried
// balance per account and commodity dated that day: the opening balances (with -b)
// and every transaction before the first date, whatever -c and -r say.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_settings.h"
#include "export/value_format.h"

namespace zyn {

enum class BooksAccountClass { Asset, Liability, Income, Expense, Equity };

struct BooksAccount {
    // The handheld's name, in the export's text encoding: an account's name (the
    // unfiled account's label, "???" for an account key the list lacks), a category's
    // name ("Unfiled", "???"), or "Opening Balances" for the equity account.
    std::string name;
    BooksAccountClass accountClass = BooksAccountClass::Asset;
    QifAccountType type = QifAccountType::Bank;  // for assets and liabilities
    std::uint32_t key = 0;                       // the account's or the category's key
    // The commodity of the account's own records: the account's currency; the home
    // currency for categories and equity, which take postings in any commodity.
    const Currency* currency = nullptr;
    // Selected by the account filter (always false for categories and equity).
    bool selected = false;
};

struct BooksPosting {
    std::size_t account = 0;  // into Books::accounts
    const Currency* commodity = nullptr;
    WrittenAmount amount;  // in the commodity, plus for money moved into the account
    WrittenAmount value;   // the same in the transaction's currency
};

enum class BooksEntryKind { OpeningBalance, CarriedBalance, Transaction };

struct BooksTransaction {
    BooksEntryKind kind = BooksEntryKind::Transaction;
    // The record (null for a carried balance): its texts, flags and unique ID.
    const Transaction* record = nullptr;
    std::int32_t day = 0;  // day number: the record's, or the opening balances' date
    const Currency* currency = nullptr;
    bool transfer = false;
    // The record's own account first, then the other side.
    std::vector<BooksPosting> postings;
    std::string note;  // empty, or why a posting is in another commodity
};

struct Books {
    std::vector<BooksAccount> accounts;
    std::size_t equityAccount = 0;
    // Opening or carried balances first, then the transactions in the order stored.
    std::vector<BooksTransaction> transactions;
};

class ListLookup;

// The position in the list database of the account B that receives the other side of
// the record, when it is a transfer: a transaction whose transfer key names another
// account of the list database (not key 0, not its own account's key).
std::optional<std::size_t> transferAccountPosition(const ListLookup& lookup,
                                                   const Transaction& record);

// What B receives in a transfer: the opposite of what the record moves into its own
// account, in B's currency, or in the transaction's when the rules find no amount in
// B's (otherCommodity).
struct TransferSide {
    std::size_t position = 0;  // B's, in the list database
    const Currency* commodity = nullptr;
    WrittenAmount amount;
    bool otherCommodity = false;
};
// Nothing when the record is no transfer. ownCurrency is the record's own account's.
std::optional<TransferSide> transferSideOf(const ListLookup& lookup, const Currency& ownCurrency,
                                           const Transaction& record);

// The books of the export that the settings describe. They refer to the databases'
// records and currencies, which must outlive them. qifAccountTypes holds one type
// per account then the unfiled account's (shorter: Bank for the rest); the settings'
// opening balance date dates the opening balances.
Books buildBooks(const ListDatabase& listDb, const TransactionDatabase& transDb,
                 const ExportSettings& settings,
                 const std::vector<QifAccountType>& qifAccountTypes);

// Two currencies are one commodity when their codes are the same.
bool sameCommodity(const Currency& a, const Currency& b);

// The sum of the amounts the transactions post to the account in the commodity.
std::int64_t postedUnits(const Books& books, std::size_t account, const Currency& commodity);

}  // namespace zyn
