#pragma once

// The transaction database: opening balances, transactions and the records of type 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/load_result.h"
#include "db/palm_database_reader.h"

namespace zyn {

inline constexpr std::size_t kTransactionAppInfoSize = 276;
inline constexpr std::size_t kTransactionFixedSize = 53;
inline constexpr std::size_t kPayeeCapacity = 100;
inline constexpr std::size_t kNumberCapacity = 20;
inline constexpr std::size_t kMemoCapacity = 305;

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
    // bytes): stable from one backup of the handheld to the next.
    std::uint32_t uniqueId = 0;
};

struct TransactionDatabase {
    PdbHeader header;
    std::array<unsigned char, kTransactionAppInfoSize> appInfo{};
    std::vector<Transaction> typeZeroRecords;  // record type 0: kept, never exported
    std::vector<Transaction> openingBalances;  // record type 1
    std::vector<Transaction> transactions;     // record type 2
    // What the records' texts refer to: the file's bytes, and texts made later.
    FileBytes fileBytes;
    std::shared_ptr<std::deque<std::string>> keptTexts;  // made on first use

    // Keeps a text as long as the database; the view refers to the kept copy.
    std::string_view keepText(std::string text);

    // Same contract as ListDatabase::load.
    LoadResult load(const std::string& path);
    // The same for a file's content already in memory.
    LoadResult loadFromBytes(std::vector<unsigned char> bytes);
};

}  // namespace zyn
