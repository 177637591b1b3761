#pragma once

// The transaction database: opening balances, transactions and the records of type 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/calendar.h"
#include "db/load_result.h"
#include "db/palm_database_reader.h"

namespace zyn {

struct BackupKeys;

inline constexpr std::size_t kTransactionAppInfoSize = 276;
inline constexpr std::size_t kPayeeCapacity = 100;
inline constexpr std::size_t kNumberCapacity = 20;
inline constexpr std::size_t kMemoCapacity = 305;

// The record's kind, its first word after the date and time.
enum class TransactionKind : std::uint16_t {
    TypeZero = 0,        // kept in the file, never exported
    OpeningBalance = 1,  // an account's balance when it was opened
    Ordinary = 2,
};

struct Transaction {
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint16_t recordType = 0;
    std::uint32_t accountId = 0;
    std::uint32_t transferAccountId = 0;
    std::uint32_t categoryId = 0;
    std::uint32_t currencyId = 0;
    double amount = 0.0;
    double accountAmount = 0.0;
    std::uint8_t isDebit = 0;
    std::uint8_t auxByte1 = 0;
    std::uint32_t auxLong = 0;
    std::uint16_t auxWord = 0;
    std::uint8_t isTax = 0;
    std::uint8_t isCleared = 0;
    std::uint8_t isReconciled = 0;
    std::uint8_t auxByte2 = 0;
    std::uint8_t auxByte3 = 0;
    // The texts refer into the database's file bytes or its kept texts.
    std::string_view payee;
    std::string_view number;
    std::string_view memo;
    // The unique ID of the record's entry in the record list (not in the record's own
    // bytes): stable from one backup of the handheld to the next. A record found without
    // its entry has a stand-in ID above every 24-bit one.
    std::uint32_t uniqueId = 0;
    // Where the record's bytes start in its file (0 for one made in memory).
    std::size_t offset = 0;

    bool is(TransactionKind kind) const { return recordType == static_cast<std::uint16_t>(kind); }
    bool isOpeningBalance() const { return is(TransactionKind::OpeningBalance); }
};

struct TransactionLayout;

// The records' texts are views of bytes the database owns (its file's, or texts it keeps),
// so its record sequences are its own: read through the functions below, changed only
// through `add` and `rewriteTexts`, which keep every view inside it. A
// record copied out stays valid only as long as the database (or a copy of it) lives.
class TransactionDatabase {
  public:
    PdbHeader header;
    std::array<unsigned char, kTransactionAppInfoSize> appInfo{};

    const std::vector<Transaction>& typeZeroRecords() const { return typeZeroRecords_; }
    const std::vector<Transaction>& openingBalances() const { return openingBalances_; }
    const std::vector<Transaction>& transactions() const { return transactions_; }
    // Records the load left out whose own bytes could be read (of an unknown type,
    // impossibly dated, with an amount that is no number, cut short before their texts),
    // as far as the file holds them; never exported.
    const std::vector<Transaction>& leftOutRecords() const { return leftOutRecords_; }

    // Same contract as ListDatabase::load; records the export must not write (of an
    // unknown type, impossibly dated, with an amount that is no number, cut short before
    // their texts) are left out and named in the result. With `keys`, the list
    // database's, a record found without an entry whose keys name none of them is no
    // record of this backup: left out and named.
    LoadResult load(const std::string& path, const BackupKeys* keys = nullptr);
    // The same for a file's content already in memory.
    LoadResult loadFromBytes(std::vector<unsigned char> bytes, const BackupKeys* keys = nullptr);

    // The way records and texts come in from outside a load: the record goes to the
    // sequence its type names (any other type is dropped), its texts copied into texts
    // the database keeps, so the caller's may be temporaries.
    void add(Transaction record);
    // Gives every record's texts anew where `rewrite(text)` returns a new text (an
    // optional string; nothing leaves the text as it is).
    template <typename Rewrite>
    void rewriteTexts(Rewrite rewrite);

  private:
    friend struct TransactionLayout;
    static LoadResult decode(PalmDatabaseReader& reader, TransactionDatabase& database,
                             const BackupKeys* keys);
    // Keeps a text as long as the database (and its copies); the view refers to the kept
    // copy.
    std::string_view keepText(std::string text);

    std::vector<Transaction> typeZeroRecords_;  // record type 0: kept, never exported
    std::vector<Transaction> openingBalances_;  // record type 1
    std::vector<Transaction> transactions_;     // record type 2
    std::vector<Transaction> leftOutRecords_;
    // What the records' texts refer to: the file's bytes, and texts made later. A deque
    // never moves the strings it holds when it grows, so views of them (short texts lie
    // inside the string object itself) stay valid; copies of the database share both.
    FileBytes fileBytes_;
    std::shared_ptr<std::deque<std::string>> keptTexts_;  // made on first use
};

template <typename Rewrite>
void TransactionDatabase::rewriteTexts(Rewrite rewrite) {
    for (auto* records : {&typeZeroRecords_, &openingBalances_, &transactions_, &leftOutRecords_}) {
        for (Transaction& record : *records) {
            for (std::string_view* text : {&record.payee, &record.number, &record.memo}) {
                if (std::optional<std::string> rewritten = rewrite(*text))
                    *text = keepText(std::move(*rewritten));
            }
        }
    }
}

// What the database holds for the export, as a load result tells it.
std::vector<LoadedCount> loadedCounts(const TransactionDatabase& database);

}  // namespace zyn
