/*
 * Finds the position of a record by its key through hash tables built once in the constructor.
 * Building and searching start at the same slot and step the same way, so a change to one must be
 * made to both. The tables are not updated if the records change later.
 */
#include "export/list_lookup.h"

#include "export/export_settings.h"

namespace zyn {

namespace {

// The product wraps at 32 bits, as unsigned arithmetic defines.
std::size_t slotOf(std::uint32_t key, std::size_t mask) {
    // Fibonacci hashing spreads keys that differ only in their low bits.
    return static_cast<std::size_t>((key * 2654435769u) >> 8) & mask;
}

}  // namespace

template <typename Record>
ListLookup::KeyTable ListLookup::tableOf(const std::vector<Record>& records) {
    KeyTable table;
    table.notFound = records.size();
    // Five records get 16 slots. The empty half guarantees that both probing loops end, even for
    // no records.
    std::size_t slotCount = 8;
    while (slotCount < 2 * records.size()) slotCount *= 2;
    table.slots.resize(slotCount);
    table.mask = slotCount - 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::uint32_t key = records[i].key;
        std::size_t slot = slotOf(key, table.mask);
        while (table.slots[slot].position != kEmpty && table.slots[slot].key != key)
            slot = (slot + 1) & table.mask;
        // A later record with the same key leaves the first one's position.
        if (table.slots[slot].position == kEmpty) table.slots[slot] = {key, i};
    }
    return table;
}

std::size_t ListLookup::find(const KeyTable& table, std::uint32_t key) {
    std::size_t slot = slotOf(key, table.mask);
    // Slots are never emptied again, so reaching an empty one proves the key absent.
    while (table.slots[slot].position != kEmpty) {
        if (table.slots[slot].key == key) return table.slots[slot].position;
        slot = (slot + 1) & table.mask;
    }
    return table.notFound;
}

ListLookup::ListLookup(const ListDatabase& listDb)
    : listDb_(listDb),
      accounts_(tableOf(listDb.accounts)),
      currencies_(tableOf(listDb.currencies)),
      categories_(tableOf(listDb.categories)),
      unfiledLabel_(unfiledAccountLabel(listDb)) {}

}  // namespace zyn
