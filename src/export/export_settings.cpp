#include "export/export_settings.h"

namespace zyn {

bool isAllAccounts(std::string_view accountName) {
    return accountName == "all" || accountName == "All" || accountName == "ALL";
}

std::string unfiledAccountLabel(const ListDatabase& listDb) {
    if (listDb.unfiledAccountName == "Unfiled") return listDb.unfiledAccountName + " Account";
    return listDb.unfiledAccountName;
}

void normaliseQifAccountTypes(std::vector<QifAccountType>& types, const ListDatabase& listDb) {
    const std::size_t wanted = listDb.accounts.size() + 1;
    if (types.size() == wanted) return;
    types.assign(wanted, QifAccountType::Bank);
}

}  // namespace zyn
