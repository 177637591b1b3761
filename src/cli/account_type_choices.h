#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "db/list_database.h"
#include "export/export_settings.h"

namespace zyn {

// Normalises the types against the list database, then gives each choice's type to
// every account bearing its name, and to the unfiled account when the name is its
// label. Later choices win. Returns the names that matched nothing, in order.
std::vector<std::string> applyAccountTypeChoices(const std::vector<AccountTypeChoice>& choices,
                                                 const ListDatabase& listDb,
                                                 std::vector<QifAccountType>& types);

}  // namespace zyn
