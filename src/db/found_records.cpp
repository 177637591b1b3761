/*
 * Gathers a list database's account, category and currency keys into sets, then names the first of
 * a transaction's three keys that its set lacks.
 */
#include "db/found_records.h"

namespace zyn {

namespace {

template <typename Record>
std::unordered_set<std::uint32_t> keysOf(const std::vector<Record>& records) {
    // Starting from 0 lets a transaction with categoryId 0 pass even when the backup has no
    // categories.
    std::unordered_set<std::uint32_t> keys{0};
    for (const Record& record : records) keys.insert(record.key);
    return keys;
}

}  // namespace

BackupKeys backupKeys(const ListDatabase& listDb) {
    return {keysOf(listDb.accounts), keysOf(listDb.categories), keysOf(listDb.currencies)};
}

std::optional<FoundRecordDoubt> foreignKeyDoubt(const BackupKeys& keys, const Transaction& record) {
    if (!keys.accounts.contains(record.accountId)) return FoundRecordDoubt::AccountUnknown;
    if (!keys.categories.contains(record.categoryId)) return FoundRecordDoubt::CategoryUnknown;
    if (!keys.currencies.contains(record.currencyId)) return FoundRecordDoubt::CurrencyUnknown;
    return std::nullopt;
}

}  // namespace zyn
