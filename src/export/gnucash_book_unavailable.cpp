#include "export/gnucash_book.h"

// The build without SQLite: no book is written and none is found locked.

namespace zyn {

bool gnucashBooksWritten() {
    return false;
}

GnuCashWrite writeGnuCashBook(const std::string&, const Books&, const Currency&, TextEncoding) {
    return {false, "GnuCash books are not written by this build"};
}

std::optional<std::string> gnucashLockHolder(const std::string&) {
    return std::nullopt;
}

}  // namespace zyn
