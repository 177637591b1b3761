#pragma once

// The tables of a GnuCash 4.x book in SQLite, as GnuCash 4.13 makes them: the
// statements that create them (and, written after the rows, their indexes) and the
// rows of the versions table, which tells GnuCash the version of each table and of
// the program that wrote the book. tests/export/gnucash/empty.gnucash is a book
// GnuCash made; a test holds these to it.

#include <span>
#include <string_view>

namespace zyn {

struct GnuCashTableVersion {
    std::string_view table;
    int version = 0;
};

std::span<const std::string_view> gnucashTableStatements();
std::span<const std::string_view> gnucashIndexStatements();
std::span<const GnuCashTableVersion> gnucashVersions();

}  // namespace zyn
