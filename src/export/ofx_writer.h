#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
#include "export/qif_type_positions.h"
#include "export/zone_offset.h"

namespace zyn {

struct Books;

// The bank id of every bank statement: the file names no real bank.
inline constexpr std::string_view kOfxBankId = "ZYNEXPORT";

// The code itself when it is three letters A to Z; otherwise "XXX", the code for no
// currency.
std::string ofxCurrencyCode(std::string_view code);

// The text cut to at most maxCharacters characters (code points in UTF-8, bytes in
// Windows-1252), never inside a character.
std::string_view cutToCharacters(std::string_view text, std::size_t maxCharacters,
                                 TextEncoding encoding);

// A transaction's TRNTYPE.
enum class OfxTransactionType : std::uint8_t { Credit, Debit, Transfer };

// Collects the rows of one export and writes them as an OFX 1.0.2 file in its SGML
// form: a sign-on response and one statement per exported account, credit cards
// apart from bank accounts. Statements group their rows by account, so the file is
// written once every row is known. The same rows give the same bytes in the same
// time zone: no clock and no random number goes into the file.
class OfxWriter {
  public:
    // accountTypes holds one entry per account plus one for the unfiled account; an
    // account is a credit card when its QIF type is. Dates are noon of their day in the
    // zone that `zone` gives.
    OfxWriter(const ListLookup& lookup, const Currency& homeCurrency,
              const TransactionDatabase& transDb, TextEncoding encoding,
              const std::vector<QifAccountType>& accountTypes, ZoneAtNoon zone);

    // A row built from a record of transDb, once it passed the export's filters.
    void add(const ExportRow& row);
    // The side of a transfer row that its other account B receives, written in B's
    // statement with B's sign (a row that is no transfer adds nothing, nor one whose
    // side the books hold in another currency than B's). Its id is the record's with
    // "-T" appended, the same whatever the filters.
    void addReceivingSide(const ExportRow& row);
    // With a first date and the opening balances: each statement opens with its
    // account's balance carried forward to the day before, as the books carry it (the
    // opening balances and every transaction before that day), in place of the opening
    // balances, which are then not added. A balance in another currency than the
    // account's is left out, as it is of the ledger balance. Called before the rows.
    void addCarriedBalances(const Books& books);

    void write(std::ostream& out);

    // The offset outside the world's zones that UTC replaced in a date written, if any.
    std::optional<std::int32_t> zoneOutsideWorld() const { return zoneOutsideWorld_; }

  private:
    // A transaction as the file will hold it; its texts are read from its record
    // when the file is written.
    // A large export holds one for every row: the fields are ordered to leave no gaps.
    struct Entry {
        const Transaction* record = nullptr;
        WrittenAmount amount;
        // Another currency with a positive rate: the original currency is written.
        const Currency* currency = nullptr;
        double rate = 1.0;
        std::int32_t day = 1;          // day number of DTPOSTED
        std::uint32_t occurrence = 0;  // of its unique ID before it
        OfxTransactionType type = OfxTransactionType::Credit;
        bool openingBalance = false;
        bool carriedBalance = false;  // record is null
        bool receivingSide = false;   // of a transfer, in the statement of its account B
    };
    struct Statement {
        std::uint32_t accountKey = 0;
        std::string accountId;
        std::string currencyCode;
        bool twoPlaces = true;
        bool creditCard = false;
        std::int32_t firstDay = 0;
        std::int32_t lastDay = 0;
        std::vector<Entry> entries;
    };

    // The statement of the account with the key, made on first use.
    Statement& statementFor(std::uint32_t accountKey, const Currency& currency,
                            std::string_view qifName);
    Statement& statementFor(std::uint32_t accountKey, const Currency& currency, bool creditCard);
    void addEntry(Statement& statement, Entry entry);
    // The name as an ACCTID: cut to OFX's length, and given a suffix "~2", "~3"...
    // when an earlier account took it.
    std::string uniqueAccountId(std::string_view name);
    // How often the record's unique ID occurred before it.
    std::uint32_t occurrenceOf(const ExportRow& row) const;
    // Each statement's ledger balance, the handheld's balance of its account at the end
    // of its last day whatever the filters: the opening balance and every transaction
    // moving money into or out of the account dated up to that day (the receiving
    // sides of transfers written in it included), each amount as it is written. Without
    // -c and -r, the amounts of a statement that opens with its carried balance sum to it.
    std::vector<std::string> ledgerBalances() const;
    // A day number as an OFX date: noon of that day in the export's zone.
    const std::string& dateText(std::int32_t day);
    void appendEntry(std::string& text, const Entry& entry);
    // The statement appended to text, which is handed on to out in blocks.
    void writeStatement(std::ostream& out, std::string& text, const Statement& statement,
                        const std::string& ledgerBalance);

    const ListLookup& lookup_;
    const Currency& homeCurrency_;
    const TransactionDatabase& transDb_;
    TextEncoding encoding_;
    const std::vector<QifAccountType>& accountTypes_;
    QifTypePositions positions_;
    ZoneAtNoon zone_;
    // How often each record's unique ID occurred before it: 0 for the first record with
    // an ID, 1 for the second... Counted over the whole database, the opening balances
    // first, so a repeated ID gets the same suffix in every export. Empty when no ID
    // repeats.
    std::vector<std::uint32_t> balanceOccurrences_;
    std::vector<std::uint32_t> transactionOccurrences_;
    // The ACCTID of every account key the database uses, fixed up front: those of the
    // list database's accounts in its order, the unfiled account's, then those of
    // account keys that name no account in record order.
    std::unordered_map<std::uint32_t, std::string> accountIds_;
    std::unordered_set<std::string> takenAccountIds_;
    std::unordered_map<std::string, std::uint32_t> nextSuffix_;  // per cut name
    std::vector<Statement> statements_;
    // Per account key, the most entries its statement can get.
    std::unordered_map<std::uint32_t, std::size_t> entryRoom_;
    std::unordered_map<std::uint32_t, std::size_t> statementIndex_;
    std::unordered_map<std::int32_t, std::string> dateTexts_;
    std::optional<std::int32_t> zoneOutsideWorld_;
};

}  // namespace zyn
