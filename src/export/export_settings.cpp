#include "export/export_settings.h"

namespace zyn {

bool isAllAccounts(std::string_view accountName) {
    return accountName == "all" || accountName == "All" || accountName == "ALL";
}

std::string unfiledAccountLabel(const ListDatabase& listDb) {
    if (listDb.unfiledAccountName == "Unfiled") return listDb.unfiledAccountName + " Account";
    return listDb.unfiledAccountName;
}

}  // namespace zyn
