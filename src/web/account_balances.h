#pragma once

// Each account's balance over time, for the page's picture: the running sum of the
// account amounts its export rows write, opening balance first, one point per day on
// which it changed.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "export/account_key_places.h"
#include "export/export_row.h"

namespace zyn {

struct BalancePoint {
    std::int32_t day = 0;    // day number, 1 for 1 January 1904
    std::int64_t units = 0;  // the balance after the day, in the currency's smallest units
};

struct BalanceLine {
    std::string account;   // as the export writes it
    std::string currency;  // the account's currency code
    bool twoPlaces = true;
    std::vector<BalancePoint> points;  // in date order
};

// Takes the rows of an export with the opening balances, as they are written, and
// makes one line per account that has rows, in the order of their first rows. Rows
// without a date or a written amount are left out.
class AccountBalances {
  public:
    void add(const ExportRow& row);
    std::vector<BalanceLine> lines() &&;

  private:
    std::size_t lineOf(const ExportRow& row);

    std::vector<BalanceLine> lines_;
    std::map<std::string, std::size_t, std::less<>> byName_;  // by the account's name
    AccountKeyPlaces byKey_;                                  // by the record's account key
    std::vector<bool> opening_;                               // per row taken: an opening balance
    std::vector<std::size_t> lineOfPoint_;                    // per row taken: its line
};

// A day number as the page's axes and tips show it: "2003-01-31".
std::string isoDate(std::int32_t day);

// A balance as the exports write amounts: "-1234.50".
std::string balanceText(std::int64_t units, bool twoPlaces);

}  // namespace zyn
