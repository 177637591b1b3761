#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "db/list_database.h"
#include "export/export_settings.h"

namespace zyn {

// Normalises the types against the list database, then gives each choice's type to
// every account bearing its name, and to the unfiled account when the name is its
// name or label. Later choices win. Returns the names that matched nothing, in order.
std::vector<std::string> applyAccountTypeChoices(const std::vector<AccountTypeChoice>& choices,
                                                 const ListDatabase& listDb,
                                                 std::vector<QifAccountType>& types);

// The name of the first choice that types an account an earlier choice already types
// (the same name twice, or the unfiled account by its name and by its label); nothing
// when every account gets one type at most.
std::optional<std::string> accountTypedTwice(const std::vector<AccountTypeChoice>& choices,
                                             const ListDatabase& listDb);

// A name that is both an account's and the unfiled account's name or label: rows of
// both would be taken together without a word. Nothing when the name is not so.
bool namesAccountAndUnfiled(std::string_view accountName, const ListDatabase& listDb);

}  // namespace zyn
