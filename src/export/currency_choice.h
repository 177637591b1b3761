#pragma once

// Which currency a key stands for: the list's currency with that key, or the built-in
// default (two decimals, code "???") when the list has none.

#include <cstddef>
#include <cstdint>

#include "db/list_database.h"

namespace zyn {

class ListLookup;

// The currency at a position one of the key searches answered; the built-in default
// for the position past the end, which means no currency has the key.
const Currency& currencyAtOrBuiltIn(const ListDatabase& listDb, std::size_t position);

const Currency& currencyOrBuiltIn(const ListDatabase& listDb, std::uint32_t key);
const Currency& currencyOrBuiltIn(const ListLookup& lookup, std::uint32_t key);

// The home currency: the first one marked default, or the built-in default.
const Currency& homeCurrency(const ListDatabase& listDb);

}  // namespace zyn
