/*
 * Builds the list database first and then one transaction database from two arrays, opening
 * balances before the entries of the year. Entry fills an ordinary categorised record in its
 * constructor, and its chained setters turn that into a transfer, give it a separate account
 * amount or mark it cleared. Accounts, currencies and categories are tied to the transactions by
 * the keys of the enum alone, so a key used in an entry needs its record in the list unless the
 * case is about a missing one.
 */
#include "support/transfer_backup.h"

#include <cstdint>

#include "support/export_fixture.h"
#include "support/record_encoders.h"

namespace zyn::test {

namespace {

// The kinds of key lie in separate ranges, 0x00C0.. for currencies, 0x00A0.. for accounts and
// 0x00B0.. for categories, so a key put in the wrong field matches nothing. No account is added
// for kNoAccount, which lets a transfer point nowhere.
enum : std::uint32_t {
    kUsd = 0x00C001,
    kEur = 0x00C002,
    kJpy = 0x00C003,
    kGbp = 0x00C004,
    kCheckingAccount = 0x00A001,
    kSave = 0x00A002,
    kVisa = 0x00A003,
    kEuroCash = 0x00A004,
    kYenWallet = 0x00A005,
    kLondon = 0x00A006,
    kBroker = 0x00A007,
    kHome = 0x00A008,
    kNoAccount = 0x00A0FF,
    kWages = 0x00B001,
    kGroceries = 0x00B002,
    kRent = 0x00B003,
    kInterest = 0x00B004,
    kAir = 0x00B005,
};

// The setters return the entry itself so that calls chain inside the array; the finished temporary
// is copied into its element. Order matters for two of them: to() clears the category, so
// category() must follow it when a record is to have both, as in "Own account" and "Lost key".
struct Entry {
    Transaction record;
    Entry(std::uint8_t month, std::uint8_t day, std::uint32_t account, std::uint32_t currency,
          double amount, bool debit, const char* payee) {
        record = makeTransaction(month, day, 2003, account, amount);
        record.currencyId = currency;
        record.isDebit = debit ? 1 : 0;
        record.payee = payee;
        record.categoryId = kGroceries;
    }
    // A transfer to the account with the key.
    Entry& to(std::uint32_t account) {
        record.transferAccountId = account;
        record.categoryId = 0;
        return *this;
    }
    Entry& category(std::uint32_t key) {
        record.categoryId = key;
        return *this;
    }
    // What the account receives, in its own currency, when that is not the
    // transaction's.
    Entry& inAccount(double accountAmount) {
        // Leaves amount alone. "Buy euros" keeps 276.00 in the transaction's currency, euros,
        // while the dollar account it is filed under gives 300.00.
        record.accountAmount = accountAmount;
        return *this;
    }
    // Reconciled implies cleared here: cleared() sets the first mark only, cleared(true) sets
    // both.
    Entry& cleared(bool reconciled = false) {
        record.isCleared = 1;
        record.isReconciled = reconciled ? 1 : 0;
        return *this;
    }
    Entry& number(const char* text) {
        record.number = text;
        return *this;
    }
    Entry& memo(const char* text) {
        record.memo = text;
        return *this;
    }
};

// Dates the balance 1 January 2003, two days before the earliest entry. A debit makes the account
// start below zero, as with the card's 340.10 owed.
Transaction opening(std::uint32_t account, std::uint32_t currency, double amount, bool debit) {
    Transaction t = makeOpeningBalance(account, amount);
    t.month = 1;
    t.day = 1;
    t.year = 2003;
    t.currencyId = currency;
    t.isDebit = debit ? 1 : 0;
    t.payee = "Opening Balance";
    return t;
}

}  // namespace

SampleBackup makeTransferBackup() {
    PdbBuilder list = listDatabase("Unfiled");
    addRecord(list, makeCurrency(kUsd, "USD", 1, 1));
    addRecord(list, makeCurrency(kEur, "EUR", 1, 0));
    addRecord(list, makeCurrency(kJpy, "JPY", 0, 0));
    addRecord(list, makeCurrency(kGbp, "GBP", 1, 0));
    addRecord(list, makeAccount(kCheckingAccount, "Checking", kUsd));
    addRecord(list, makeAccount(kSave, "Savings", kUsd));
    // Followed through both sides of its transfers, the card starts at -340.10, falls by 84.37,
    // 45.00 and 410.99 and rises by the payments of 340.10 and 410.99, so it ends at -129.37.
    addRecord(list, makeAccount(kVisa, "Visa", kUsd, 2500.0));
    // In its own euros this account goes 200.00 + 276.00 - 50.00 - 50.00 - 30.00 = 346.00. The
    // amounts paid out to dollars and yen count by their account amount, not by 54.40 or 6500.
    addRecord(list, makeAccount(kEuroCash, "Euro Cash", kEur));
    // All amounts here are whole yen: 30000 + 6500 - 12000 - 10000 = 14500.
    addRecord(list, makeAccount(kYenWallet, "Yen Wallet", kJpy));
    addRecord(list, makeAccount(kLondon, "London", kGbp));
    addRecord(list, makeAccount(kBroker, "Brokerage: Main", kUsd));
    addRecord(list, makeAccount(kHome, "1st Home", kUsd));
    addRecord(list, makeCategory(kWages, "Salary"));
    addRecord(list, makeCategory(kGroceries, "Groceries"));
    addRecord(list, makeCategory(kRent, "Rent"));
    addRecord(list, makeCategory(kInterest, "Interest"));
    addRecord(list, makeCategory(kAir, "Travel:Air"));

    // One balance for each account, in the order of the list. The house has a record of zero,
    // which differs from having no opening balance at all.
    const Transaction balances[] = {
        opening(kCheckingAccount, kUsd, 2500.00, false),
        opening(kSave, kUsd, 10000.00, false),
        opening(kVisa, kUsd, 340.10, true),
        opening(kEuroCash, kEur, 200.00, false),
        opening(kYenWallet, kJpy, 30000, false),
        opening(kLondon, kGbp, 50.00, true),
        opening(kBroker, kUsd, 5000.00, false),
        opening(kHome, kUsd, 0.0, false),
    };
    // Entries run in date order. The direction of a transfer follows both the debit flag and the
    // sign: "From brokerage" is a credit, so checking gains the 150.00 and the brokerage loses it,
    // while the "Reversal" debit of -25.00 adds to savings and takes from checking. Account 0 in
    // "Unfiled cash" is the unfiled account.
    const Entry entries[] = {
        Entry(1, 3, kCheckingAccount, kUsd, 3200.00, false, "Employer")
            .category(kWages)
            .cleared(true),
        Entry(1, 5, kCheckingAccount, kUsd, 500.00, true, "To savings")
            .to(kSave)
            .cleared(true)
            .number("T1"),
        Entry(1, 8, kCheckingAccount, kUsd, 1200.00, true, "Landlord")
            .category(kRent)
            .number("1001"),
        Entry(1, 12, kVisa, kUsd, 84.37, true, "Market").cleared(),
        Entry(1, 20, kCheckingAccount, kUsd, 340.10, true, "Card payment").to(kVisa).cleared(true),
        Entry(2, 2, kSave, kUsd, 250.00, true, "From savings").to(kCheckingAccount).cleared(),
        // 300 dollars into euros: the euro account takes the transaction's amount.
        Entry(2, 14, kCheckingAccount, kEur, 276.00, true, "Buy euros")
            .to(kEuroCash)
            .inAccount(300.00),
        // Euros back to dollars, the dollars named as the transaction's currency.
        Entry(3, 1, kEuroCash, kUsd, 54.40, true, "Sell euros")
            .to(kCheckingAccount)
            .inAccount(50.00),
        // Euros into yen, the yen the transaction's currency.
        Entry(3, 10, kEuroCash, kJpy, 6500, true, "Yen for the trip")
            .to(kYenWallet)
            .inAccount(50.00),
        // Yen spent, then yen back into the dollar account at the yen's own rate.
        Entry(3, 18, kYenWallet, kJpy, 12000, true, "Hotel").category(kAir),
        Entry(3, 25, kYenWallet, kJpy, 10000, true, "Yen home")
            .to(kCheckingAccount)
            .inAccount(10000),
        // Dollars to the pound account, the transaction in euros: no amount in pounds.
        Entry(4, 2, kCheckingAccount, kEur, 92.00, true, "Pounds via euros")
            .to(kLondon)
            .inAccount(100.00),
        // Pounds paid out of the dollar account, the transaction in pounds.
        Entry(4, 15, kCheckingAccount, kGbp, 80.00, true, "Pounds").to(kLondon).inAccount(101.20),
        Entry(5, 1, kSave, kUsd, 21.15, false, "Bank").category(kInterest).cleared(true),
        Entry(5, 3, kCheckingAccount, kUsd, 12.00, true, "Own account")
            .to(kCheckingAccount)
            .category(kGroceries),
        Entry(5, 9, kCheckingAccount, kUsd, 7.50, true, "Lost key")
            .to(kNoAccount)
            .category(kGroceries),
        Entry(5, 20, kBroker, kUsd, 1000.00, true, "To checking")
            .to(kCheckingAccount)
            .memo("quarterly"),
        Entry(6, 1, kCheckingAccount, kUsd, 2000.00, true, "Down payment").to(kHome).number("1002"),
        Entry(6, 30, kVisa, kUsd, 45.00, true, "Refund, booked").to(kCheckingAccount),
        // The second half of the year.
        Entry(7, 1, kCheckingAccount, kUsd, 3200.00, false, "Employer").category(kWages).cleared(),
        Entry(7, 2, kCheckingAccount, kUsd, 800.00, true, "To savings").to(kSave).cleared(),
        Entry(7, 3, kSave, kUsd, -25.00, true, "Reversal").to(kCheckingAccount),
        Entry(7, 15, kVisa, kUsd, 410.99, true, "Flights").category(kAir),
        Entry(8, 1, kCheckingAccount, kUsd, 410.99, true, "Card payment").to(kVisa).cleared(true),
        Entry(8, 12, kEuroCash, kEur, 30.00, true, "Dinner").category(kGroceries),
        Entry(9, 5, kCheckingAccount, kUsd, 150.00, false, "From brokerage").to(kBroker),
        Entry(10, 10, 0, kUsd, 20.00, true, "Unfiled cash").to(kSave),
        Entry(11, 30, kHome, kUsd, 500.00, true, "Back to checking").to(kCheckingAccount),
        Entry(12, 31, kSave, kUsd, 30.00, false, "Bank").category(kInterest),
    };
    PdbBuilder transactions = transactionDatabase();
    // The counter runs on through both loops, so no two records of the database share an id.
    std::uint32_t uniqueId = 0x00F001;
    for (const Transaction& balance : balances)
        transactions.record(encodeRecord(balance), uniqueId++);
    for (const Entry& entry : entries) transactions.record(encodeRecord(entry.record), uniqueId++);
    return {list.build(), transactions.build()};
}

}  // namespace zyn::test
