/*
 * Builds export rows from hand-made transactions and checks their columns as text, then checks how
 * a finished row is laid out as a CSV line. The row tests go through build(), which makes a fresh
 * lookup and a fresh row for one transaction; the reuse test also calls buildExportRow itself, to
 * hand over the same row twice. The CSV layout tests fill a row by hand and need no database.
 */
#include "export/export_row.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "export/csv_writer.h"
#include "export/list_lookup.h"
#include "support/export_fixture.h"

namespace zyn {
namespace {

using test::kChecking;
using test::kDollar;
using test::kEuro;
using test::kFood;
using test::kTravel;
using test::kYen;

constexpr std::uint32_t kUnknown = 999;

// A home currency that differs from the built-in one, so the fallbacks can be told apart.
Currency homeCurrency() {
    // Has no decimals, while the built-in currency has two: an account amount of 2.5 is "3" in HOM
    // and "2.50" in the built-in one.
    return test::makeCurrency(50, "HOM", false, true);
}

struct RowBuild {
    bool passed = false;
    ExportRow row;
};

RowBuild build(const ListDatabase& db, const ExportSettings& settings, const Transaction& t) {
    RowBuild result;
    // The lookup is made anew for each call, so a test may change the list database between two
    // calls, as the filter test does with the unfiled name.
    result.passed = buildExportRow(ListLookup(db), homeCurrency(), kUnfiledCategoryText, settings,
                                   t, 0, RowTexts::Every, result.row);
    return result;
}

TEST(BuildExportRow, FillsAllColumnsOfAKnownAccount) {
    const ListDatabase db = test::smallListDatabase();
    // The amount is in yen, which has no decimals, and the account amount in dollars: 1000.0
    // becomes "1000" and 9.5 becomes "9.50". The rate is the second over the first, 9.5 / 1000 =
    // 0.0095.
    Transaction t = test::makeTransaction(3, 15, 2003, kChecking, 1000.0);
    t.hour = 14;
    t.minute = 5;
    t.currencyId = kYen;
    t.accountAmount = 9.5;
    t.isDebit = 1;
    t.isTax = 1;
    t.isCleared = 1;
    t.isReconciled = 1;
    t.categoryId = kFood;
    t.transferAccountId = kTravel;
    t.payee = "Shop \"Corner\"";
    t.number = "1001";
    // Each line feed becomes a space but the carriage return stays, so "second\r\nthird" ends up
    // as "second\r third".
    t.memo = "first\nsecond\r\nthird";

    const RowBuild built = build(db, ExportSettings{}, t);
    ASSERT_TRUE(built.passed);
    const ExportRow& row = built.row;
    EXPECT_EQ(row.date, "03/15/2003");
    EXPECT_EQ(row.time, "14:05");
    EXPECT_EQ(row.account, "Checking");
    EXPECT_EQ(row.payee, "Shop \"Corner\"");
    EXPECT_EQ(row.debitCredit, "Debit");
    EXPECT_EQ(row.amount, "1000");
    EXPECT_EQ(row.currency, "JPY");
    EXPECT_EQ(row.rate, "0.0095");
    EXPECT_EQ(row.accountAmount, "9.50");
    EXPECT_EQ(row.accountCurrency, "USD");
    EXPECT_EQ(row.number, "1001");
    EXPECT_EQ(row.category, "Food");
    EXPECT_EQ(row.transferAccount, "Travel");
    EXPECT_EQ(row.tax, "Tax");
    EXPECT_EQ(row.cleared, "Cleared");
    EXPECT_EQ(row.reconciled, "Reconciled");
    EXPECT_EQ(row.memo, "first second\r third");
}

TEST(BuildExportRow, LeavesFlagColumnsEmptyAndWritesCredit) {
    const RowBuild built = build(test::smallListDatabase(), ExportSettings{},
                                 test::makeTransaction(3, 15, 2003, kChecking, 5.0));
    // A clear debit flag still gives a word, while the other three flags give an empty text when
    // clear.
    EXPECT_EQ(built.row.debitCredit, "Credit");
    EXPECT_EQ(built.row.tax, "");
    EXPECT_EQ(built.row.cleared, "");
    EXPECT_EQ(built.row.reconciled, "");
}

TEST(BuildExportRow, RewritesEveryColumnOfARowUsedBefore) {
    const ListDatabase db = test::smallListDatabase();
    // Fills the optional columns with long texts, so that anything left behind would show once the
    // plain transaction is written over the same row.
    Transaction full = test::makeTransaction(3, 15, 2003, kChecking, 1000.0);
    full.hour = 14;
    full.currencyId = kYen;
    full.isDebit = full.isTax = full.isCleared = full.isReconciled = 1;
    full.categoryId = kFood;
    full.transferAccountId = kTravel;
    full.payee = "A rather long payee";
    full.number = "1001";
    full.memo = "a memo\nof two lines";
    const Transaction plain = test::makeTransaction(1, 2, 2004, 0, 3.0);

    const ListLookup lookup(db);
    ExportRow reused;
    ASSERT_TRUE(buildExportRow(lookup, homeCurrency(), kUnfiledCategoryText, ExportSettings{}, full,
                               0, RowTexts::Every, reused));
    ASSERT_TRUE(buildExportRow(lookup, homeCurrency(), kUnfiledCategoryText, ExportSettings{},
                               plain, 1, RowTexts::Every, reused));
    std::string line;
    std::ostringstream reusedLine;
    writeCsvRow(reusedLine, reused, line);
    std::ostringstream freshLine;
    std::string freshLineText;
    writeCsvRow(freshLine, build(db, ExportSettings{}, plain).row, freshLineText);
    EXPECT_EQ(reusedLine.str(), freshLine.str());
}

TEST(BuildExportRow, FallsBackForKeysThatNameNoRecord) {
    ListDatabase db = test::smallListDatabase();
    db.accounts.push_back(test::makeAccount(3, "Orphan", kUnknown));  // its currency is missing
    struct Case {
        std::uint32_t accountId;
        std::uint32_t transferAccountId;
        std::uint32_t categoryId;
        std::uint32_t currencyId;
        const char* account;
        const char* accountAmount;
        const char* accountCurrency;
        const char* transferAccount;
        const char* category;
        const char* amount;
        const char* currency;
    };
    const Case cases[] = {
        // The unfiled account and unknown accounts take the home currency.
        {0, 0, 0, kEuro, "Unfiled", "3", "HOM", "Unfiled", "Unfiled", "2.50", "EUR"},
        {kUnknown, kUnknown, kUnknown, kEuro, "???", "3", "HOM", "???", "???", "2.50", "EUR"},
        // A known account with a missing currency, and a missing transaction currency,
        // take the built-in one: two decimals, code "???".
        {3, kChecking, kFood, kUnknown, "Orphan", "2.50", "???", "Checking", "Food", "2.50", "???"},
        {kTravel, kTravel, kFood, kYen, "Travel", "2.50", "EUR", "Travel", "Food", "3", "JPY"},
    };
    for (const Case& c : cases) {
        // In a currency without decimals 2.5 is a tie and is written as "3", where
        // appendFixedDouble would give the even digit "2".
        Transaction t = test::makeTransaction(3, 15, 2003, c.accountId, 2.5);
        t.transferAccountId = c.transferAccountId;
        t.categoryId = c.categoryId;
        t.currencyId = c.currencyId;
        const RowBuild built = build(db, ExportSettings{}, t);
        ASSERT_TRUE(built.passed);
        SCOPED_TRACE(c.account);
        EXPECT_EQ(built.row.account, c.account);
        EXPECT_EQ(built.row.accountAmount, c.accountAmount);
        EXPECT_EQ(built.row.accountCurrency, c.accountCurrency);
        EXPECT_EQ(built.row.transferAccount, c.transferAccount);
        EXPECT_EQ(built.row.category, c.category);
        EXPECT_EQ(built.row.amount, c.amount);
        EXPECT_EQ(built.row.currency, c.currency);
    }
}

TEST(BuildExportRow, AppliesTheAccountFilterExactly) {
    ListDatabase db = test::smallListDatabase();
    struct Case {
        const char* unfiledName;
        const char* accountName;
        std::uint32_t accountId;
        bool passes;
    };
    const Case cases[] = {
        {"Unfiled", "All", kChecking, true},
        {"Unfiled", "all", 0, true},
        {"Unfiled", "ALL", kUnknown, true},
        {"Unfiled", "aLL", kChecking, false},
        {"Unfiled", "all ", kChecking, false},
        {"Unfiled", "All accounts", kChecking, false},
        {"Unfiled", "Checking", kChecking, true},
        {"Unfiled", "checking", kChecking, false},
        {"Unfiled", "Checking", kTravel, false},
        {"Unfiled", "???", kUnknown, true},
        {"Unfiled", "???", kChecking, false},
        // The unfiled account answers to its name and to the label the dialogs show.
        {"Unfiled", "Unfiled", 0, true},
        {"Unfiled", "Unfiled Account", 0, true},
        {"Unfiled", "Unfiled Account", kUnknown, false},
        {"Unfiled", "Unfiled Account", kChecking, false},
        {"Cash box", "Cash box", 0, true},
        {"Cash box", "Cash box Account", 0, false},
        {"", "", 0, true},
    };
    for (const Case& c : cases) {
        db.unfiledAccountName = c.unfiledName;
        ExportSettings settings;
        settings.accountName = c.accountName;
        EXPECT_EQ(build(db, settings, test::makeTransaction(3, 15, 2003, c.accountId, 1.0)).passed,
                  c.passes)
            << '"' << c.accountName << "\" account " << c.accountId;
    }
}

TEST(BuildExportRow, DatesOpeningBalancesWithTheSettingsDate) {
    ExportSettings settings;
    settings.monthFirst = false;
    settings.dateSeparator = ".";
    settings.timeSeparator = ",";
    settings.twoDigitYear = true;
    settings.openingBalanceMonth = 2;
    settings.openingBalanceDay = 1;
    settings.openingBalanceYear = 2003;

    Transaction balance = test::makeOpeningBalance(kChecking, 100.0);
    // Only the date of an opening balance is replaced; the time still comes from the record, so
    // 8:30 gives "08,30".
    balance.hour = 8;
    balance.minute = 30;
    const RowBuild built = build(test::smallListDatabase(), settings, balance);
    EXPECT_EQ(built.row.date, "01.02.03");
    EXPECT_EQ(built.row.time, "08,30");

    // The settings' bytes are read as signed numbers, like the records' own.
    settings.openingBalanceDay = 255;
    settings.twoDigitYear = false;
    // 255 read as a signed byte is -1, which already fills two characters and gets no leading
    // zero.
    EXPECT_EQ(build(test::smallListDatabase(), settings, balance).row.date, "-1.02.2003");

    // Read as signed numbers, month 255 is -1, day 200 is -56 (200 - 256) and year 65535 is -1
    // (65535 - 65536). The row is built all the same; the summary tests show that a whole export
    // leaves out an impossible date.
    Transaction odd = test::makeTransaction(255, 200, 65535, kChecking, 1.0);
    odd.hour = 255;
    EXPECT_EQ(build(test::smallListDatabase(), settings, odd).row.date, "-56.-1.-1");
    EXPECT_EQ(build(test::smallListDatabase(), settings, odd).row.time, "-1,00");
}

TEST(BuildExportRow, ComputesTheRateFromStoredAmounts) {
    struct Case {
        double amount;
        double accountAmount;
        const char* decimalSymbol;
        const char* rate;
    };
    // The rate has six significant digits and the decimal symbol of the settings, so 2 / 4 gives
    // "0,5". An amount of zero, of either sign, gives 1 instead of a division by zero. The
    // exponent is padded to three digits: 2500 / 0.001 is "2.5e+006", unlike the two digits of
    // appendGeneralDouble.
    const Case cases[] = {
        {0.0, 25.0, ".", "1"},       {-0.0, 25.0, ".", "1"},           {4.0, 2.0, ",", "0,5"},
        {3.0, 1.0, ".", "0.333333"}, {0.001, 2500.0, ".", "2.5e+006"},
    };
    for (const Case& c : cases) {
        Transaction t = test::makeTransaction(3, 15, 2003, kChecking, c.amount);
        t.accountAmount = c.accountAmount;
        ExportSettings settings;
        settings.decimalSymbol = c.decimalSymbol;
        EXPECT_EQ(build(test::smallListDatabase(), settings, t).row.rate, c.rate) << c.amount;
    }
}

ExportRow rowOfTexts() {
    // Leaves number, tax and reconciled empty and includes the characters that matter to CSV:
    // quotes, a comma and a carriage return.
    ExportRow row;
    row.date = "03/15/2003";
    row.time = "14:05";
    row.account = "Checking";
    row.payee = "Joe's \"Diner\"";
    row.debitCredit = "Debit";
    row.amount = "12.50";
    row.currency = "USD";
    row.rate = "1";
    row.accountAmount = "12.50";
    row.accountCurrency = "USD";
    row.category = "Food, drink";
    row.transferAccount = "Unfiled";
    row.cleared = "Cleared";
    row.memo = "line one\rline two";
    return row;
}

TEST(WriteCsvRow, QuotesEveryFieldAndDoublesInnerQuotes) {
    std::ostringstream out;
    std::string line;
    // Since every field is quoted, the comma and the carriage return pass unchanged and only inner
    // quotes are doubled. An empty field keeps its place as a bare pair of quotes.
    writeCsvRow(out, rowOfTexts(), line);
    EXPECT_EQ(out.str(),
              "\"03/15/2003\",\"14:05\",\"Checking\",\"Joe's \"\"Diner\"\"\",\"Debit\",\"12.50\","
              "\"USD\",\"1\",\"12.50\",\"USD\",\"\",\"Food, drink\",\"Unfiled\",\"\",\"Cleared\","
              "\"\",\"line one\rline two\"\n");
}

TEST(WriteCsvRow, WritesAnEmptyRowAsSeventeenPairsOfQuotes) {
    std::ostringstream out;
    std::string line;
    writeCsvRow(out, ExportRow{}, line);
    // Both calls share one line buffer, so text kept from the first call would show up in the
    // second line.
    writeCsvRow(out, ExportRow{}, line);
    std::string emptyLine = "\"\"";
    // The first pair is already there; the loop adds the other sixteen, each with its comma in
    // front.
    for (int i = 1; i < 17; ++i) emptyLine += ",\"\"";
    emptyLine += "\n";
    EXPECT_EQ(out.str(), emptyLine + emptyLine);
}

}  // namespace
}  // namespace zyn
