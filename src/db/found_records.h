#pragma once

// Records the walk finds without an entry are evidence of what a file holds. Only those
// plausible for this backup are exported: every key they hold names a record of its
// list database, or is 0. Others (a cluster of another backup written over this one)
// are left out and named. The walk asks while it decides, so that a record followed by
// another backup's bytes is known not to fill its place.

#include <cstdint>
#include <optional>
#include <unordered_set>

#include "db/list_database.h"
#include "db/load_result.h"
#include "db/transaction_database.h"

namespace zyn {

// The keys of one backup's list database, each with 0 (no record named).
struct BackupKeys {
    std::unordered_set<std::uint32_t> accounts;
    std::unordered_set<std::uint32_t> categories;
    std::unordered_set<std::uint32_t> currencies;
};

BackupKeys backupKeys(const ListDatabase& listDb);

// Why a transaction or opening balance found without an entry is no record of the
// backup whose keys these are: the first of its account, category and currency keys
// that names nothing there. None for a plausible one.
std::optional<FoundRecordDoubt> foreignKeyDoubt(const BackupKeys& keys, const Transaction& record);

}  // namespace zyn
