/*
 * Checks the symbols a user may choose and decides which accounts a filter text selects. Names are
 * compared exactly, with case, apart from the three spellings of "all".
 */
#include "export/export_settings.h"

namespace zyn {

bool isSymbolCharacter(std::string_view symbol) {
    // The size test comes first, so an empty text is never indexed.
    return symbol.size() == 1 && symbol[0] >= ' ' && symbol[0] <= '~';
}

bool isAllAccounts(std::string_view accountName) {
    return accountName == "all" || accountName == "All" || accountName == "ALL";
}

std::string unfiledAccountLabel(const ListDatabase& listDb) {
    if (listDb.unfiledAccountName == "Unfiled") return listDb.unfiledAccountName + " Account";
    return listDb.unfiledAccountName;
}

bool accountFilterSelects(std::string_view filter, std::string_view accountName,
                          bool unfiledAccount, std::string_view unfiledLabel) {
    if (isAllAccounts(filter)) return true;
    if (filter == accountName) return true;
    return unfiledAccount && filter == unfiledLabel;
}

bool accountFilterSelectsAnAccount(const ListDatabase& listDb, std::string_view filter) {
    const std::string label = unfiledAccountLabel(listDb);
    if (accountFilterSelects(filter, listDb.unfiledAccountName, true, label)) return true;
    for (const Account& account : listDb.accounts) {
        // Passing false keeps the unfiled label from selecting a listed account, unless that
        // account bears the very same name.
        if (accountFilterSelects(filter, account.name, false, label)) return true;
    }
    return false;
}

}  // namespace zyn
