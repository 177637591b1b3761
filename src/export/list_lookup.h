#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/list_database.h"

namespace zyn {

// The key searches of one export, prepared once: each answers as the list database's
// own search does (the first record with the key, or the sequence's size when none),
// without walking the records for every transaction.
class ListLookup {
  public:
    explicit ListLookup(const ListDatabase& listDb);
    // It refers to the database: a copy could outlive it.
    ListLookup(const ListLookup&) = delete;
    ListLookup& operator=(const ListLookup&) = delete;

    const ListDatabase& listDb() const { return listDb_; }
    std::size_t accountIndex(std::uint32_t key) const { return find(accounts_, key); }
    std::size_t currencyIndex(std::uint32_t key) const { return find(currencies_, key); }
    std::size_t categoryIndex(std::uint32_t key) const { return find(categories_, key); }
    // The unfiled account as the dialogs show it.
    const std::string& unfiledLabel() const { return unfiledLabel_; }

  private:
    // An open-addressed hash of the keys, one slot per key holding its first position;
    // a power of two of slots, at most half of them used.
    struct Slot {
        std::uint32_t key = 0;
        std::size_t position = kEmpty;
    };
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    struct KeyTable {
        std::vector<Slot> slots;
        std::size_t mask = 0;
        std::size_t notFound = 0;
    };

    template <typename Record>
    static KeyTable tableOf(const std::vector<Record>& records);
    static std::size_t find(const KeyTable& table, std::uint32_t key);

    const ListDatabase& listDb_;
    KeyTable accounts_;
    KeyTable currencies_;
    KeyTable categories_;
    std::string unfiledLabel_;
};

}  // namespace zyn
