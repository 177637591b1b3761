#pragma once

// A row's account and its currency follow from its record's account key, so a place
// found for one row of a key (a summary's account, a chart's line) serves every row of
// that key: names are compared once per key, not once per row.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "export/export_row.h"

namespace zyn {

// The places found so far, by account key; few (one per account), so a flat list.
using AccountKeyPlaces = std::vector<std::pair<std::uint32_t, std::size_t>>;

// The place of the row's account: the one found before for its record's key, or else
// `findByName()`, kept for the key. A row without a record is looked up by name.
template <typename FindByName>
std::size_t placeOfRowAccount(AccountKeyPlaces& places, const ExportRow& row,
                              FindByName findByName) {
    if (row.record == nullptr) return findByName();
    const std::uint32_t key = row.record->accountId;
    for (const auto& [known, place] : places)
        if (known == key) return place;
    const std::size_t place = findByName();
    places.emplace_back(key, place);
    return place;
}

}  // namespace zyn
