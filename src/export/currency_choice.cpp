/*
 * Turns a currency key into a currency that can be used without a check: each search yields a
 * position, and currencyAtOrBuiltIn decides between the list and the built-in default.
 */
#include "export/currency_choice.h"

#include "export/list_lookup.h"

namespace zyn {

const Currency& currencyAtOrBuiltIn(const ListDatabase& listDb, std::size_t position) {
    // Static because callers receive a reference, which must stay valid after the return.
    static const Currency builtIn = builtInDefaultCurrency();
    return position < listDb.currencies.size() ? listDb.currencies[position] : builtIn;
}

const Currency& currencyOrBuiltIn(const ListDatabase& listDb, std::uint32_t key) {
    return currencyAtOrBuiltIn(listDb, listDb.findCurrencyIndex(key));
}

const Currency& currencyOrBuiltIn(const ListLookup& lookup, std::uint32_t key) {
    return currencyAtOrBuiltIn(lookup.listDb(), lookup.currencyIndex(key));
}

const Currency& homeCurrency(const ListDatabase& listDb) {
    return currencyAtOrBuiltIn(listDb, listDb.findDefaultCurrencyIndex());
}

}  // namespace zyn
