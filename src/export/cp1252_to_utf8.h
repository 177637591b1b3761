#pragma once

#include <string>
#include <string_view>

#include "db/list_database.h"
#include "db/transaction_database.h"

namespace zyn {

// Reads the bytes as Windows-1252 and writes them as UTF-8. The five bytes that
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters of the same number, so no byte is lost.
std::string cp1252ToUtf8(std::string_view text);

// Converts every text of both databases that can reach an export or a listing.
// A currency code keeps its 8 bytes: a converted code that no longer fits is cut
// after its last whole character.
void convertDatabasesToUtf8(ListDatabase& listDb, TransactionDatabase& transDb);

}  // namespace zyn
