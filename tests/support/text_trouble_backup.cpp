/*
 * Builds both databases of the backup in memory. The list database receives currencies, accounts
 * and categories, and the transactions refer to them by the keys of the enum. Each transaction
 * starts from entry() with shared defaults, is adjusted where its case needs it, and is then
 * encoded in array order.
 */
#include "support/text_trouble_backup.h"

#include <cstdint>

#include "support/export_fixture.h"
#include "support/record_encoders.h"

namespace zyn::test {

namespace {

enum : std::uint32_t {
    kUsd = 0x00C001,
    kEur = 0x00C002,
    kCheckingAndSavings = 0x00A001,
    kCard = 0x00A002,
    kNoAccount = 0x00A0FF,  // a key that names no account
    kFoodAndDrink = 0x00B001,
    kFees = 0x00B002,
};

// Makes a 2004 record at hour 9 in dollars under Food & Drink. Cases that need another currency,
// category or a transfer overwrite those fields on the returned copy.
Transaction entry(std::uint16_t recordType, std::uint8_t month, std::uint8_t day,
                  std::uint32_t accountId, double amount, bool isDebit, const char* payee,
                  const char* memo = "") {
    Transaction t = makeTransaction(month, day, 2004, accountId, amount);
    t.hour = 9;
    t.recordType = recordType;
    t.categoryId = kFoodAndDrink;
    t.currencyId = kUsd;
    t.isDebit = isDebit ? 1 : 0;
    t.payee = payee;
    t.memo = memo;
    return t;
}

}  // namespace

SampleBackup makeTextTroubleBackup() {
    PdbBuilder list = listDatabase("Unfiled");
    addRecord(list, makeCurrency(kUsd, "USD", 1, 1));
    addRecord(list, makeCurrency(kEur, "EUR", 1, 0));
    // A hex escape swallows every hex digit after it, so the character following one in these
    // texts must not be 0-9 or a-f, or the literal must be split.
    addRecord(list, makeAccount(kCheckingAndSavings, "Checking & Savings <M\xE4in>", kUsd));
    addRecord(list, makeAccount(kCard, "Visa <Gold> & Co", kUsd, 1000.0));
    addRecord(list, makeCategory(kFoodAndDrink, "Food & Drink"));
    addRecord(list, makeCategory(kFees, "Fees <bank>"));

    Transaction euro = entry(2, 2, 14, kCard, 55.20, true, "Caf\xE9 de l'\xC9toile", "Paris");
    euro.currencyId = kEur;
    // Only the transaction's amount changes: the account keeps 55.20 dollars for 48.00 euros, a
    // rate of 1.15.
    euro.amount = 48.00;
    Transaction fee = entry(2, 2, 20, kCheckingAndSavings, 2.5, true, "", "");
    fee.categoryId = kFees;
    Transaction transfer = entry(2, 2, 25, kCheckingAndSavings, 300.0, true, "Pay \"the card\"");
    transfer.transferAccountId = kCard;
    // Key 0 means no category, as the other account takes its place.
    transfer.categoryId = 0;
    Transaction check =
        entry(2, 1, 30, kCheckingAndSavings, 75.0, true, "AT&T <Mobile>", "Bill\r\nfor\nJanuary");
    check.number = "2041";

    // Amounts that readers must sum to the cent as written, and a debit of a negative
    // amount, which adds to its account.
    Transaction refund = entry(2, 3, 8, kCard, -20.0, true, "Refund booked as debit");
    // A rate that is not positive: the account amount has the other sign.
    Transaction oddRate = entry(2, 3, 10, kCard, -3.0, true, "Odd rate", "");
    oddRate.currencyId = kEur;
    oddRate.amount = 6.0;

    // The three debits of 11.234 tell two ways of adding apart: rounded first they make 3 x 11.23
    // = 33.69, unrounded 33.702.
    const Transaction records[] = {
        entry(1, 1, 1, kCheckingAndSavings, 1250.0, false, "Opening Balance"),
        entry(1, 1, 1, kCard, 120.0, true, "Opening Balance"),
        entry(2, 1, 5, kCheckingAndSavings, 2000.0, false,
              "Employer Inc. \xAB"
              "Payroll\xBB",
              "Salary \x80 2004"),
        check,
        entry(2, 1, 31, kCard, 18.75, true, "Forty characters of payee name, all kept",
              "A memo with \"quotes\" & <brackets>"),
        euro,
        fee,
        transfer,
        entry(2, 3, 2, 0, 40.0, true, "M\xFCller & S\xF6hne", "Unfiled, \xBD paid"),
        // Control characters in texts.
        entry(2, 3, 5, kCheckingAndSavings, 11.234, true, "Parking\tmeter", "Tab\there"),
        entry(2, 3, 6, kCheckingAndSavings, 11.234, true, "Toll\x01road", "Escape\x1B\x7F"),
        entry(2, 3, 7, kCheckingAndSavings, 11.234, true, "Fare"),
        refund,
        entry(2, 3, 9, kNoAccount, 5.0, false, "No such account"),
        oddRate,
    };
    PdbBuilder transactions = transactionDatabase();
    std::uint32_t uniqueId = 0x00F001;
    for (const Transaction& record : records) transactions.record(encodeRecord(record), uniqueId++);
    return {list.build(), transactions.build()};
}

}  // namespace zyn::test
