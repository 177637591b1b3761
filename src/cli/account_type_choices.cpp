#include "cli/account_type_choices.h"

namespace zyn {

std::vector<std::string> applyAccountTypeChoices(const std::vector<AccountTypeChoice>& choices,
                                                 const ListDatabase& listDb,
                                                 std::vector<QifAccountType>& types) {
    normaliseQifAccountTypes(types, listDb);
    const std::string unfiledLabel = unfiledAccountLabel(listDb);
    std::vector<std::string> unmatched;
    for (const AccountTypeChoice& choice : choices) {
        bool matched = false;
        for (std::size_t i = 0; i < listDb.accounts.size(); ++i) {
            if (listDb.accounts[i].name == choice.accountName) {
                types[i] = choice.type;
                matched = true;
            }
        }
        if (choice.accountName == unfiledLabel) {
            types[listDb.accounts.size()] = choice.type;
            matched = true;
        }
        if (!matched) {
            unmatched.push_back(choice.accountName);
        }
    }
    return unmatched;
}

}  // namespace zyn
