#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_row.h"
#include "export/export_settings.h"
#include "export/list_lookup.h"

namespace zyn {

// The bank id of every bank statement: the file names no real bank.
inline constexpr std::string_view kOfxBankId = "ZYNEXPORT";

// "USD" for a code of three letters A to Z; otherwise "XXX", the code for no currency.
std::string ofxCurrencyCode(std::string_view code);

// The text cut to at most maxCharacters characters (code points in UTF-8, bytes in
// Windows-1252), never inside a character.
std::string_view cutToCharacters(std::string_view text, std::size_t maxCharacters,
                                 TextEncoding encoding);

// Collects the rows of one export and writes them as an OFX 1.0.2 file in its SGML
// form: a sign-on response and one statement per exported account, credit cards
// apart from bank accounts. Statements group their rows by account, so the file is
// written once every row is known. The same rows give the same bytes: no clock and
// no random number goes into the file.
class OfxWriter {
  public:
    // accountTypes holds one entry per account plus one for the unfiled account; an
    // account the sequence does not reach is a bank account. The opening-balance date
    // in settings must be final.
    OfxWriter(const ListLookup& lookup, const Currency& defaultCurrency,
              const TransactionDatabase& transDb, const ExportSettings& settings,
              const std::vector<QifAccountType>& accountTypes);

    // The record at that position of transDb's opening balances or transactions,
    // once it passed the export's filters.
    void addOpeningBalance(std::size_t index);
    void addTransaction(std::size_t index);

    void write(std::ostream& out) const;

  private:
    struct Entry {
        std::int32_t day = 1;  // day number of DTPOSTED
        std::string type;
        std::string amount;
        std::string fitId;
        std::string checkNumber;
        std::string name;
        std::string memo;
        std::string rate;  // with the currency code, only for another currency
        std::string currencyCode;
    };
    struct Statement {
        std::uint32_t accountKey = 0;
        std::string accountId;
        std::string currencyCode;
        bool creditCard = false;
        std::int32_t firstDay = 0;
        std::int32_t lastDay = 0;
        std::vector<Entry> entries;
    };

    void add(const Transaction& record, std::uint32_t occurrence, bool openingBalance);
    Statement& statementFor(std::uint32_t accountKey, const ExportRow& row);
    // The name as an ACCTID: cut to OFX's length, and given a suffix "~2", "~3"...
    // when an earlier account took it.
    std::string uniqueAccountId(std::string_view name);
    bool isCreditCard(std::uint32_t accountKey) const;
    // Each statement's ledger balance: the opening balance and every transaction of
    // its account dated up to its last day, whatever the filters.
    std::vector<std::string> ledgerBalances() const;
    void appendStatement(std::string& text, const Statement& statement,
                         const std::string& ledgerBalance) const;

    const ListLookup& lookup_;
    const Currency& defaultCurrency_;
    const TransactionDatabase& transDb_;
    ExportSettings settings_;  // the user's, with the decimal point OFX requires
    const std::vector<QifAccountType>& accountTypes_;
    // How often each record's unique ID occurred before it: 0 for the first record with
    // an ID, 1 for the second... Counted over the whole database in record order, so a
    // repeated ID gets the same suffix in every export.
    std::vector<std::uint32_t> balanceOccurrences_;
    std::vector<std::uint32_t> transactionOccurrences_;
    // ACCTIDs taken so far: those of every account of the list database, then of
    // account keys that name no account as they appear.
    std::unordered_map<std::uint32_t, std::string> accountIds_;
    std::unordered_set<std::string> takenAccountIds_;
    std::unordered_map<std::string, std::uint32_t> nextSuffix_;  // per cut name
    std::vector<Statement> statements_;
    std::unordered_map<std::uint32_t, std::size_t> statementIndex_;
    ExportRow row_;
};

}  // namespace zyn
