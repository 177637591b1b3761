/*
 * Finds an account's slot in a list of QIF types that the caller keeps and passes in. The
 * constructor indexes the names once, and typeOf goes from name to position to type. A failed
 * lookup gives the unfiled slot or Bank instead of an error.
 */
#include "export/qif_type_positions.h"

namespace zyn {

// The map is filled only here, so the accounts must not be added to, removed or renamed while this
// object lives: its keys would dangle and its positions go stale.
QifTypePositions::QifTypePositions(const ListDatabase& listDb)
    : accounts_(listDb.accounts),
      unfiledName_(listDb.unfiledAccountName),
      unfiledLabel_(unfiledAccountLabel(listDb)) {
    // A later account of the same name leaves the first one's position.
    for (std::size_t i = 0; i < accounts_.size(); ++i)
        firstPositionByName_.emplace(accounts_[i].name, i);
}

void QifTypePositions::reset(std::vector<QifAccountType>& types) const {
    types.assign(count(), QifAccountType::Bank);
}

void QifTypePositions::normalise(std::vector<QifAccountType>& types) const {
    // Length is the only test: with three accounts, four entries are kept as they are, while three
    // are all replaced by four Bank entries.
    if (!fits(types)) reset(types);
}

std::string_view QifTypePositions::nameAt(std::size_t position) const {
    return position < accounts_.size() ? std::string_view(accounts_[position].name)
                                       : std::string_view(unfiledLabel_);
}

std::size_t QifTypePositions::positionOf(std::string_view accountName) const {
    const auto found = firstPositionByName_.find(accountName);
    return found != firstPositionByName_.end() ? found->second : unfiledPosition();
}

std::string_view QifTypePositions::qifName(std::string_view rowAccount) const {
    return rowAccount == unfiledName_ ? std::string_view(unfiledLabel_) : rowAccount;
}

QifAccountType QifTypePositions::typeOf(const std::vector<QifAccountType>& types,
                                        std::string_view qifAccountName) const {
    return qifTypeAt(types, positionOf(qifAccountName));
}

std::vector<std::size_t> QifTypePositions::positionsNamed(std::string_view accountName) const {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < accounts_.size(); ++i)
        if (accounts_[i].name == accountName) positions.push_back(i);
    // No else here: an account that bears the unfiled label yields its own position and the
    // unfiled one. Unlike positionOf, an unknown name gives an empty result.
    if (accountName == unfiledLabel_ || accountName == unfiledName_)
        positions.push_back(unfiledPosition());
    return positions;
}

QifAccountType qifTypeAt(const std::vector<QifAccountType>& types, std::size_t position) {
    return position < types.size() ? types[position] : QifAccountType::Bank;
}

}  // namespace zyn
