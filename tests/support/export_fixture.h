#pragma once

// Transactions and a small list database for the export's tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "support/record_encoders.h"

namespace zyn::test {

// An ordinary transaction; tests set the other fields they need.
inline Transaction makeTransaction(std::uint8_t month, std::uint8_t day, std::uint16_t year,
                                   std::uint32_t accountId, double amount) {
    Transaction transaction;
    transaction.month = month;
    transaction.day = day;
    transaction.year = year;
    transaction.recordType = 2;
    transaction.accountId = accountId;
    transaction.amount = amount;
    transaction.accountAmount = amount;
    return transaction;
}

inline Transaction makeOpeningBalance(std::uint32_t accountId, double amount) {
    Transaction balance = makeTransaction(6, 30, 1999, accountId, amount);
    balance.recordType = 1;
    return balance;
}

// Keys used by the small list database below.
inline constexpr std::uint32_t kChecking = 1;
inline constexpr std::uint32_t kTravel = 2;
inline constexpr std::uint32_t kDollar = 10;
inline constexpr std::uint32_t kEuro = 11;
inline constexpr std::uint32_t kYen = 12;
inline constexpr std::uint32_t kFood = 20;
inline constexpr std::uint32_t kSalary = 21;

// Checking in dollars (the default currency), the credit card Travel in euros with a
// limit of 1500, the yen without decimals, two categories, the usual unfiled name.
inline ListDatabase smallListDatabase() {
    ListDatabase db;
    db.accounts.push_back(makeAccount(kChecking, "Checking", kDollar));
    db.accounts.push_back(makeAccount(kTravel, "Travel", kEuro, 1500.0));
    db.currencies.push_back(makeCurrency(kDollar, "USD", true, true));
    db.currencies.push_back(makeCurrency(kEuro, "EUR", true));
    db.currencies.push_back(makeCurrency(kYen, "JPY", false));
    db.categories.push_back(makeCategory(kFood, "Food"));
    db.categories.push_back(makeCategory(kSalary, "Salary"));
    db.unfiledAccountName = "Unfiled";
    return db;
}

}  // namespace zyn::test
