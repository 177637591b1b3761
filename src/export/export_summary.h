#pragma once

// What an export wrote, account by account, for a person to compare with the handheld.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "export/export_row.h"

namespace zyn {

struct AccountSummary {
    std::string account;   // the account as the rows name it
    std::string currency;  // the account's currency as the rows name it
    std::size_t rows = 0;
    // The earliest and latest valid date of the rows, as written; empty when no row
    // has one.
    std::string firstDate;
    std::string lastDate;
    std::int32_t firstDay = 0;
    std::int32_t lastDay = 0;
    // The sum of the account amounts as written, debits taken away; not known when an
    // amount is not a number.
    WrittenAmount total;
    bool totalKnown = true;
};

// The accounts in the order their first row was written.
struct ExportSummary {
    std::vector<AccountSummary> accounts;
    // Where the rows of each account key went: a row's account and currency follow
    // from its record's key, so the names are compared once per key.
    std::vector<std::pair<std::uint32_t, std::size_t>> keyed;

    // Counts one written row into its account.
    void add(const ExportRow& row);
};

}  // namespace zyn
