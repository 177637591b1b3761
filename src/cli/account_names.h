#pragma once

#include <string>
#include <string_view>

#include "db/list_database.h"

namespace zyn {

// The message for an account name, given to the option -a or -t, that names no
// account: it lists the backup's account names (the unfiled account by its label)
// and suggests the names that differ from it only in letter case. textsInCp1252 tells
// that the backup's texts and the names given are compared as Windows-1252 bytes (no
// --utf8 on a system whose arguments come in UTF-8): a name given in UTF-8 beyond
// ASCII then cannot match, so the message shows the account names in UTF-8 and hints
// at --utf8.
std::string unknownAccountMessage(std::string_view option, std::string_view name,
                                  const ListDatabase& listDb, bool textsInCp1252);

}  // namespace zyn
