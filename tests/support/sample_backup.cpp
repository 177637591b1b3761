/*
 * Builds a small fixed backup of one year's bookkeeping, as a list file and a transaction file
 * tied together by shared keys. buildListFile stores the keys as unique IDs of the list records,
 * and the rows of the two Line tables refer to accounts, categories and currencies by the same
 * keys, so a key used in a row needs its record in the list file. A row passes through
 * transaction() to become a Transaction, through encodeRecord to become bytes, and then into the
 * builder. The rows' order is the order of the records in the file.
 */
#include "support/sample_backup.h"

#include <cstdint>
#include <string>

#include "support/record_encoders.h"

namespace zyn::test {

namespace {

// Keys of the list records.
enum : std::uint32_t {
    kUsd = 0x00C001,
    kJpy = 0x00C002,
    kChecking = 0x00A001,
    kSavings = 0x00A002,
    kVisa = 0x00A003,
    kCash = 0x00A004,
    kYen = 0x00A005,
    kSalary = 0x00B001,
    // The numbering goes on from kSalary: kInterest is 0x00B002 and kTaxes 0x00B00F. A name
    // inserted in the middle renumbers those after it, and with them the unique IDs in the list
    // file.
    kInterest,
    kGroceries,
    kDining,
    kUtilities,
    kRent,
    kAuto,
    kInsurance,
    kMedical,
    kClothing,
    kEntertainment,
    kGifts,
    kTravel,
    kHousehold,
    kTaxes,
};

// Records are stored in the order of the calls, with the kinds mixed: accounts stand between
// categories, and the yen currency comes long after the dollar. Regrouping the calls would change
// that order in the file.
Bytes buildListFile() {
    Currency yen = makeCurrency(kJpy, "JPY", 0, 0);
    // Yen to the dollar: the "Kyoto Ryokan" row pairs 200.00 with 23600, and 200 * 118 = 23600.
    // The dollar keeps the factor 1.0 from makeCurrency.
    yen.factorA = 118.0;

    PdbBuilder builder = listDatabase("Unfiled");
    // The last two arguments are hasDecimals and isDefault: both are set for the dollar, neither
    // for the yen.
    addRecord(builder, makeCurrency(kUsd, "USD", 1, 1));
    addRecord(builder,
              makeAccount(kChecking, "Checking", kUsd, 0.0, "Joint account at First Bank"));
    addRecord(builder, makeCategory(kSalary, "Salary"));
    addRecord(builder, makeCategory(kInterest, "Interest"));
    addRecord(builder, makeCategory(kGroceries, "Groceries"));
    addRecord(builder, makeCategory(kDining, "Dining"));
    addRecord(builder, makeCategory(kUtilities, "Utilities"));
    addRecord(builder, makeCategory(kRent, "Rent"));
    addRecord(builder, makeAccount(kSavings, "Savings", kUsd));
    addRecord(builder, makeAccount(kCash, "Cash", kUsd));
    addRecord(builder, makeCategory(kAuto, "Auto"));
    addRecord(builder, makeCategory(kInsurance, "Insurance"));
    addRecord(builder, makeCategory(kMedical, "Medical"));
    addRecord(builder, makeCategory(kClothing, "Clothing"));
    addRecord(builder, makeCategory(kEntertainment, "Entertainment"));
    // The name is spelled like kEmployer, but the rows carry it as payee text and do not refer to
    // this key.
    addRecord(builder, makeNameEntry(0x00D001, "Acme Tools Inc."));
    addRecord(builder, makeAccount(kVisa, "Visa", kUsd, 2500.0));
    addRecord(builder, yen);
    addRecord(builder, makeCategory(kGifts, "Gifts"));
    addRecord(builder, makeCategory(kTravel, "Travel"));
    addRecord(builder, makeCategory(kHousehold, "Household"));
    addRecord(builder, makeCategory(kTaxes, "Taxes"));
    // The only account not kept in dollars. accountCurrency() repeats this choice, so the two must
    // agree.
    addRecord(builder, makeAccount(kYen, "Yen Account", kJpy, 0.0, "Kept for trips to Japan"));
    return builder.build();
}

// One line of the register. `state` is 'R' (cleared and reconciled), 'C' (cleared)
// or ' ' (neither); amounts are in the account's currency unless `foreignAmount` is
// set, which is then the amount in `currencyId`.
struct Line {
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint32_t accountId;
    // 0 means no category, as in the opening balances, the transfer to Savings and the "Street
    // vendor" row. An accountId of 0 likewise means no account.
    std::uint32_t categoryId;
    double amount;
    bool isDebit;
    char state;
    // The texts are string literals, which last as long as the program, so the views a Transaction
    // keeps of them stay valid without keptText.
    const char* payee;
    // The members from here on have defaults, so a row may stop early, but a row that sets a later
    // one must spell out those before it. A missing text is "" and not null, because a string_view
    // must not be made from a null pointer.
    const char* number = "";
    const char* memo = "";
    bool isTax = false;
    std::uint32_t transferAccountId = 0;
    std::uint32_t currencyId = 0;
    double foreignAmount = 0.0;
};

constexpr bool kDebit = true;
constexpr bool kCredit = false;

// Account 0 falls to the dollar as well, so the "Fireworks stand" row, which has no account, is
// stored with kUsd.
std::uint32_t accountCurrency(std::uint32_t accountId) {
    return accountId == kYen ? kJpy : kUsd;
}

Transaction transaction(const Line& line, std::uint16_t recordType) {
    Transaction t;
    t.day = line.day;
    t.month = line.month;
    t.year = 2003;
    t.hour = line.hour;
    t.minute = line.minute;
    t.recordType = recordType;
    t.accountId = line.accountId;
    t.transferAccountId = line.transferAccountId;
    t.categoryId = line.categoryId;
    // This amount is in the account's currency in either case, while `amount` goes with
    // `currencyId`. The "Kyoto Ryokan" row gives accountAmount 200.00 and amount 23600 in kJpy; a
    // rent row gives 1200.00 for both, in kUsd.
    t.accountAmount = line.amount;
    if (line.currencyId != 0) {
        t.currencyId = line.currencyId;
        t.amount = line.foreignAmount;
    } else {
        t.currencyId = accountCurrency(line.accountId);
        t.amount = line.amount;
    }
    t.isDebit = line.isDebit ? 1 : 0;
    t.isTax = line.isTax ? 1 : 0;
    // 'R' sets both flags, 'C' only the first and ' ' neither. Any other character would count as
    // cleared but not reconciled.
    t.isCleared = line.state != ' ' ? 1 : 0;
    t.isReconciled = line.state == 'R' ? 1 : 0;
    t.payee = line.payee;
    t.number = line.number;
    t.memo = line.memo;
    return t;
}

// One row for each account, dated 1 January and stored with record type 1. The Visa row is the
// only debit, as a card's balance is money owed.
const Line kOpeningBalances[] = {
    {1, 1, 8, 0, kChecking, 0, 3215.64, kCredit, 'R', "Opening Balance"},
    {1, 1, 8, 0, kSavings, 0, 10250.00, kCredit, 'R', "Opening Balance"},
    {1, 1, 8, 0, kVisa, 0, 412.30, kDebit, 'R', "Opening Balance"},
    {1, 1, 8, 0, kCash, 0, 60.00, kCredit, 'R', "Opening Balance"},
    {1, 1, 8, 0, kYen, 0, 25000, kCredit, 'R', "Opening Balance"},
};

const char* const kEmployer = "Acme Tools Inc.";
const char* const kLandlord = "Oak Street Properties";
const char* const kBank = "First Savings Bank";

// The rows are in date order except for the two marked by comments, so the file's order is not
// quite chronological. Some rows hold texts that need care in an export: a comma in "Smith, Jones
// & Co.", double quotes in the diner's name, a line break in the tax memo, and the single byte
// 0xE9 in "Caf\xE9 Luna", where the space ends the hex escape. The transfer to Savings is one row
// on the Checking side, with no matching row in Savings.
const Line kRegister[] = {
    {1, 2, 9, 15, kChecking, kRent, 1200.00, kDebit, 'R', kLandlord, "1001", "January rent"},
    {1, 3, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {1, 6, 18, 5, kChecking, kGroceries, 86.42, kDebit, 'R', "Corner Grocery"},
    {1, 10, 12, 40, kVisa, kDining, 23.50, kDebit, 'R', "Joe's \"Diner\""},
    {1, 14, 8, 0, kChecking, kUtilities, 112.37, kDebit, 'R', "City Power & Light", "1002"},
    {1, 17, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {1, 20, 19, 45, kCash, kEntertainment, 18.00, kDebit, 'R', "Rialto Cinema"},
    {1, 25, 10, 30, kVisa, kClothing, 64.99, kDebit, 'C', "Smith, Jones & Co."},
    {2, 1, 9, 10, kChecking, kRent, 1200.00, kDebit, 'R', kLandlord, "1003", "February rent"},
    {2, 3, 11, 0, kChecking, 0, 500.00, kDebit, 'R', "Transfer to Savings", "", "Monthly savings",
     false, kSavings},
    {2, 7, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {2, 9, 13, 20, kVisa, kGroceries, 102.15, kDebit, 'R', "Corner Grocery"},
    {2, 14, 20, 0, kVisa, kDining, 78.40, kDebit, 'R', "Caf\xE9 Luna", "", "Valentine's dinner"},
    {2, 18, 8, 30, kChecking, kInsurance, 96.00, kDebit, 'R', "Safe Harbor Insurance", "1004",
     "Car insurance"},
    {2, 21, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {2, 28, 23, 59, kSavings, kInterest, 4.12, kCredit, 'R', kBank, "", "", true},
    {3, 1, 9, 5, kChecking, kRent, 1200.00, kDebit, 'R', kLandlord, "1005", "March rent"},
    {3, 7, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {3, 12, 15, 45, kChecking, kMedical, 40.00, kDebit, 'R', "Dr. Patel", "1006", "Copay", true},
    // Entered a few days late.
    {3, 8, 10, 20, kCash, kGroceries, 12.75, kDebit, 'R', "Farmers Market"},
    {3, 15, 7, 50, kVisa, kAuto, 31.80, kDebit, 'R', "Quick Fuel"},
    {3, 21, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {3, 31, 23, 59, kSavings, kInterest, 4.35, kCredit, 'R', kBank, "", "", true},
    {4, 1, 9, 0, kChecking, kRent, 1200.00, kDebit, 'R', kLandlord, "1007", "April rent"},
    {4, 4, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {4, 12, 21, 15, kChecking, kTaxes, 842.00, kDebit, 'R', "Internal Revenue Service", "1008",
     "2002 federal tax\nbalance due", true},
    {4, 19, 14, 10, kVisa, kGifts, 45.00, kDebit, 'R', "Book Nook", "", "Birthday present"},
    {4, 26, 16, 30, kCash, 0, 20.00, kDebit, 'R', "Street vendor"},
    {5, 2, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    // Rent entered after the paycheck of the next day.
    {5, 1, 9, 0, kChecking, kRent, 1200.00, kDebit, 'R', kLandlord, "1009", "May rent"},
    {5, 10, 11, 25, kVisa, kHousehold, 129.99, kDebit, 'R', "Hardware Depot"},
    {5, 16, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {5, 23, 8, 0, kChecking, kUtilities, 98.10, kDebit, 'R', "City Power & Light", "1010"},
    {6, 1, 9, 0, kChecking, kRent, 1200.00, kDebit, 'R', kLandlord, "1011", "June rent"},
    {6, 13, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {6, 20, 15, 0, kVisa, kTravel, 200.00, kDebit, 'R', "Kyoto Ryokan", "", "Two nights", false, 0,
     kJpy, 23600},
    {6, 21, 12, 30, kYen, kDining, 1850, kDebit, 'R', "Ramen Ichiban"},
    {6, 22, 9, 45, kYen, kTravel, 13500, kDebit, 'R', "JR Central", "", "Shinkansen to Tokyo"},
    {6, 27, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {6, 30, 23, 59, kSavings, kInterest, 4.51, kCredit, 'R', kBank, "", "", true},
    {7, 1, 9, 0, kChecking, kRent, 1200.00, kDebit, 'R', kLandlord, "1012", "July rent"},
    {7, 4, 20, 30, 0, kEntertainment, 35.00, kDebit, 'C', "Fireworks stand"},
    {7, 11, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {8, 1, 9, 0, kChecking, kRent, 1200.00, kDebit, 'R', kLandlord, "1013", "August rent"},
    {8, 8, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'R', kEmployer, "", "Paycheck", true},
    {8, 15, 10, 0, kVisa, kMedical, 120.00, kDebit, 'R', "Lakeside Dental", "", "Cleaning", true},
    {9, 1, 9, 0, kChecking, kRent, 1200.00, kDebit, 'C', kLandlord, "1014", "September rent"},
    {9, 5, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'C', kEmployer, "", "Paycheck", true},
    {9, 13, 13, 5, kCash, kDining, 14.25, kDebit, 'C', "Joe's \"Diner\""},
    {9, 30, 23, 59, kSavings, kInterest, 4.60, kCredit, 'C', kBank, "", "", true},
    {10, 1, 9, 0, kChecking, kRent, 1200.00, kDebit, 'C', kLandlord, "1015", "October rent"},
    {10, 3, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'C', kEmployer, "", "Paycheck", true},
    {10, 31, 16, 40, kVisa, kClothing, 89.00, kDebit, ' ', "Smith, Jones & Co.", "",
     "Halloween costumes"},
    {11, 1, 9, 0, kChecking, kRent, 1200.00, kDebit, 'C', kLandlord, "1016", "November rent"},
    {11, 14, 17, 30, kChecking, kSalary, 2450.00, kCredit, 'C', kEmployer, "", "Paycheck", true},
    {11, 26, 18, 20, kChecking, kGroceries, 154.20, kDebit, ' ', "Corner Grocery", "",
     "Thanksgiving"},
    {12, 1, 9, 0, kChecking, kRent, 1200.00, kDebit, ' ', kLandlord, "1017", "December rent"},
    {12, 12, 17, 30, kChecking, kSalary, 2450.00, kCredit, ' ', kEmployer, "", "Paycheck", true},
    {12, 20, 19, 10, kVisa, kGifts, 210.45, kDebit, ' ', "Toy Palace", "", "Christmas presents"},
    {12, 31, 23, 59, kSavings, kInterest, 4.72, kCredit, ' ', kBank, "", "", true},
};

Bytes buildTransactionFile() {
    PdbBuilder builder = transactionDatabase();
    // The IDs run on across both tables: the opening balances take 0x00E001 to 0x00E005 and the
    // register starts at 0x00E006. A row inserted in the middle shifts the IDs of the rows behind
    // it.
    std::uint32_t uniqueId = 0x00E001;
    for (const Line& line : kOpeningBalances) {
        builder.record(encodeRecord(transaction(line, 1)), uniqueId++);
    }
    for (const Line& line : kRegister) {
        builder.record(encodeRecord(transaction(line, 2)), uniqueId++);
    }
    return builder.build();
}

}  // namespace

SampleBackup makeSampleBackup() {
    return {buildListFile(), buildTransactionFile()};
}

}  // namespace zyn::test
