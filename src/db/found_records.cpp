#include "db/found_records.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

namespace zyn {

namespace {

template <typename Record>
std::unordered_set<std::uint32_t> keysOf(const std::vector<Record>& records) {
    std::unordered_set<std::uint32_t> keys{0};
    for (const Record& record : records) keys.insert(record.key);
    return keys;
}

}  // namespace

void screenFoundTransactions(const ListDatabase& listDb, TransactionDatabase& transDb,
                             LoadResult& result) {
    // The records the walk found: without an entry, or in the place of an entry that lost
    // its own.
    std::vector<std::size_t> foundInPlace;
    for (const DamagedRecord& damaged : result.damagedRecords) {
        if (damaged.foundInPlace) foundInPlace.push_back(damaged.foundAt);
    }
    std::sort(foundInPlace.begin(), foundInPlace.end());
    if (result.rescuedRecords.empty() && foundInPlace.empty()) return;
    const auto foundByTheWalk = [&foundInPlace](const Transaction& record) {
        return record.uniqueId >= kRescuedIdBase ||
               std::binary_search(foundInPlace.begin(), foundInPlace.end(), record.offset);
    };
    const auto accounts = keysOf(listDb.accounts);
    const auto categories = keysOf(listDb.categories);
    const auto currencies = keysOf(listDb.currencies);
    const auto doubtAbout = [&](const Transaction& record) -> std::optional<FoundRecordDoubt> {
        if (!accounts.contains(record.accountId)) return FoundRecordDoubt::AccountUnknown;
        if (!categories.contains(record.categoryId)) return FoundRecordDoubt::CategoryUnknown;
        if (!currencies.contains(record.currencyId)) return FoundRecordDoubt::CurrencyUnknown;
        return std::nullopt;
    };
    std::vector<DoubtfulRecord> doubtful;
    transDb.setAsideWhere([&](const Transaction& record) -> std::optional<std::uint32_t> {
        if (!foundByTheWalk(record)) return std::nullopt;
        const std::optional<FoundRecordDoubt> doubt = doubtAbout(record);
        if (!doubt) return std::nullopt;
        // Not the entry's record after all: it is named by its own place.
        const std::uint32_t uniqueId = standInUniqueId(record.offset);
        doubtful.push_back({record.offset, uniqueId, *doubt, 0});
        return uniqueId;
    });
    if (doubtful.empty()) return;
    std::vector<std::size_t> offsets;
    for (const DoubtfulRecord& record : doubtful) offsets.push_back(record.offset);
    std::sort(offsets.begin(), offsets.end());
    std::erase_if(result.rescuedRecords, [&offsets](const RescuedRecord& rescued) {
        return std::binary_search(offsets.begin(), offsets.end(), rescued.offset);
    });
    for (DamagedRecord& damaged : result.damagedRecords) {
        if (damaged.foundInPlace &&
            std::binary_search(offsets.begin(), offsets.end(), damaged.foundAt)) {
            damaged.foundInPlace = false;
            damaged.foundAt = 0;
        }
    }
    result.quarantinedRecords.insert(result.quarantinedRecords.end(), doubtful.begin(),
                                     doubtful.end());
    std::sort(result.quarantinedRecords.begin(), result.quarantinedRecords.end(),
              [](const DoubtfulRecord& a, const DoubtfulRecord& b) { return a.offset < b.offset; });
    result.loaded = loadedCounts(transDb);
}

}  // namespace zyn
