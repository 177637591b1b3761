#pragma once

// The currencies GnuCash 4.x knows in its CURRENCY namespace (ISO 4217, with a few
// withdrawn ones it still carries), as GnuCash 4.13 lists them: code, name, numeric
// code and fraction (the number of smallest units in one: 100 for USD, 1 for JPY).
// A commodity of that namespace that GnuCash does not know is refused when a book is
// opened, so a book names only these there.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zyn {

struct GnuCashCurrency {
    std::string_view code;
    std::string_view name;
    std::string_view numericCode;
    std::int64_t fraction = 100;
};

// GnuCash's currency of that code (letter case as written); nothing for another code.
std::optional<GnuCashCurrency> gnucashCurrency(std::string_view code);

}  // namespace zyn
