#include "db/list_database.h"

#include <algorithm>
#include <cstring>

namespace zyn {

std::string_view Currency::codeText() const {
    const void* nul = std::memchr(code.data(), '\0', code.size());
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - code.data())
                       : code.size();
    return {code.data(), length};
}

Currency builtInDefaultCurrency() {
    Currency currency;
    currency.kind = 2;
    currency.hasDecimals = 1;
    currency.isDefault = 0;
    currency.factorA = 1.0;
    currency.factorB = 1.0;
    currency.code = {'?', '?', '?'};
    return currency;
}

namespace {

template <typename Record>
std::size_t findByKey(const std::vector<Record>& records, std::uint32_t key) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [key](const Record& record) { return record.key == key; });
    return static_cast<std::size_t>(found - records.begin());
}

}  // namespace

std::size_t ListDatabase::findAccountIndex(std::uint32_t key) const {
    return findByKey(accounts, key);
}

std::size_t ListDatabase::findCurrencyIndex(std::uint32_t key) const {
    return findByKey(currencies, key);
}

std::size_t ListDatabase::findCategoryIndex(std::uint32_t key) const {
    return findByKey(categories, key);
}

std::size_t ListDatabase::findDefaultCurrencyIndex() const {
    const auto found =
        std::find_if(currencies.begin(), currencies.end(),
                     [](const Currency& currency) { return currency.isDefault != 0; });
    return static_cast<std::size_t>(found - currencies.begin());
}

}  // namespace zyn
