#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/list_database.h"
#include "db/transaction_database.h"

namespace zyn::fuzz {

// The settings bytes at the front of an input choose the export's settings: flags,
// account filter, separators, date range, opening-balance date and QIF account types.
inline constexpr std::size_t kSettingsByteCount = 16;
using SettingsBytes = std::array<unsigned char, kSettingsByteCount>;

// One input: the settings bytes, the list database's length (2 bytes, big-endian),
// the list database, then the transaction database. A length beyond the input gives
// the list database whatever is left and the transaction database nothing.
std::vector<unsigned char> packDatabaseInput(const SettingsBytes& settings,
                                             const std::vector<unsigned char>& listBytes,
                                             const std::vector<unsigned char>& transBytes);

// Loads both databases from the input, exports CSV and QIF to memory, reloads and
// exports again. Empty when everything held; otherwise what went wrong.
std::string runDatabaseInput(const std::uint8_t* data, std::size_t size);

// One export of loaded databases to memory under the settings the bytes choose, with
// the checks of runDatabaseInput: empty when the export held.
std::string exportAndCheck(const ListDatabase& listDb, const TransactionDatabase& transDb,
                           const SettingsBytes& settings);

// Records the database keeps, in all its sequences.
std::size_t recordsStored(const ListDatabase& listDb);
std::size_t recordsStored(const TransactionDatabase& transDb);

}  // namespace zyn::fuzz
