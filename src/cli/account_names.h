#pragma once

#include <string>
#include <string_view>

#include "db/list_database.h"

namespace zyn {

// The message for an account name, given to the option -a or -t, that names no
// account: it lists the backup's account names (the unfiled account by its label)
// and suggests the names that differ from it only in letter case.
std::string unknownAccountMessage(std::string_view option, std::string_view name,
                                  const ListDatabase& listDb);

}  // namespace zyn
