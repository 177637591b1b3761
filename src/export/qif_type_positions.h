#pragma once

// Where each account's QIF type sits in the sequence of types the programs keep: one
// entry per account in the list database's order, then the unfiled account's entry.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/list_database.h"
#include "export/export_settings.h"

namespace zyn {

class QifTypePositions {
  public:
    // Keeps views of the account names: the list database must outlive the positions.
    explicit QifTypePositions(const ListDatabase& listDb);
    // It refers to the database's accounts and their names: a copy could outlive them.
    QifTypePositions(const QifTypePositions&) = delete;
    QifTypePositions& operator=(const QifTypePositions&) = delete;

    // The number of entries of a sequence that fits the accounts.
    std::size_t count() const { return accounts_.size() + 1; }
    std::size_t unfiledPosition() const { return accounts_.size(); }
    bool fits(const std::vector<QifAccountType>& types) const { return types.size() == count(); }
    // The unfiled account as the dialogs show it.
    const std::string& unfiledLabel() const { return unfiledLabel_; }

    // Makes the sequence fit with every entry Bank.
    void reset(std::vector<QifAccountType>& types) const;
    // Resets the sequence unless it already fits.
    void normalise(std::vector<QifAccountType>& types) const;

    // The account's name at the position, or the unfiled label at the last one.
    std::string_view nameAt(std::size_t position) const;
    // The position of the first account with exactly this name, or the unfiled
    // position when no account has it.
    std::size_t positionOf(std::string_view accountName) const;
    // An account's name as QIF files and the dialogs show it: a row's account text with
    // the unfiled account's name made its label.
    std::string_view qifName(std::string_view rowAccount) const;
    // The type of the account with that QIF name: the one at positionOf, so where two
    // accounts share a name the first one's type holds for both, in every output.
    QifAccountType typeOf(const std::vector<QifAccountType>& types,
                          std::string_view qifAccountName) const;
    // Every position that answers to the name: each account bearing it, and the
    // unfiled position when the name is the unfiled account's name or label (the names
    // an account filter takes for it).
    std::vector<std::size_t> positionsNamed(std::string_view accountName) const;

  private:
    const std::vector<Account>& accounts_;
    std::string unfiledName_;
    std::string unfiledLabel_;
    // Each account name with the position of its first account.
    std::unordered_map<std::string_view, std::size_t> firstPositionByName_;
};

// The type at the position; Bank where the sequence does not reach.
QifAccountType qifTypeAt(const std::vector<QifAccountType>& types, std::size_t position);

}  // namespace zyn
