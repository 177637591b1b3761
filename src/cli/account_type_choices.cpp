/*
 * Applies the account types chosen by name, and finds names that would be typed twice or are
 * ambiguous. QifTypePositions turns a name into positions in the type list, and one name may stand
 * for several.
 */
#include "cli/account_type_choices.h"

#include <algorithm>

#include "export/qif_type_positions.h"

namespace zyn {

std::vector<std::string> applyAccountTypeChoices(const std::vector<AccountTypeChoice>& choices,
                                                 const ListDatabase& listDb,
                                                 std::vector<QifAccountType>& types) {
    const QifTypePositions positions(listDb);
    // Must precede the loop: types[position] is written without a bounds check and counts on the
    // normalised list.
    positions.normalise(types);
    std::vector<std::string> unmatched;
    for (const AccountTypeChoice& choice : choices) {
        const std::vector<std::size_t> named = positions.positionsNamed(choice.accountName);
        for (const std::size_t position : named) types[position] = choice.type;
        if (named.empty()) unmatched.push_back(choice.accountName);
    }
    return unmatched;
}

std::optional<std::string> accountTypedTwice(const std::vector<AccountTypeChoice>& choices,
                                             const ListDatabase& listDb) {
    const QifTypePositions positions(listDb);
    std::vector<std::size_t> typed;
    for (const AccountTypeChoice& choice : choices) {
        for (const std::size_t position : positions.positionsNamed(choice.accountName)) {
            // Compares positions, not names, so two spellings of one account clash. If "Cash"
            // stands for positions 0 and 2, a second "Cash" is caught at 0.
            if (std::find(typed.begin(), typed.end(), position) != typed.end())
                return choice.accountName;
            typed.push_back(position);
        }
    }
    return std::nullopt;
}

bool namesAccountAndUnfiled(std::string_view accountName, const ListDatabase& listDb) {
    // A name that is not the unfiled account's cannot be ambiguous in this sense, so the accounts
    // are not searched.
    if (accountName != listDb.unfiledAccountName && accountName != unfiledAccountLabel(listDb))
        return false;
    return std::any_of(listDb.accounts.begin(), listDb.accounts.end(),
                       [&](const Account& account) { return account.name == accountName; });
}

}  // namespace zyn
