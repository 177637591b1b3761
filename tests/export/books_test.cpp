/*
 * Turns small in-memory databases into double-entry books and checks the entries. Each record
 * becomes one transaction whose postings take money from one account and give it to another, where
 * a category or the equity account can be the other side. Amounts are whole units of a commodity,
 * such as cents. Entries point at the records they came from, so a test keeps its databases alive
 * while it uses the books. The later tests cover account classes, the account filter and the
 * balances carried to a first date.
 */
#include "export/books.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/value_format.h"
#include "support/export_fixture.h"

namespace zyn {
namespace {

using test::kChecking;
using test::kDollar;
using test::kEuro;
using test::kFood;
using test::kSalary;
using test::kTravel;
using test::kYen;

constexpr std::uint32_t kSavings = 3;

// The small list database with a second dollar account, Savings.
ListDatabase listWithSavings() {
    ListDatabase db = test::smallListDatabase();
    db.accounts.push_back(test::makeAccount(kSavings, "Savings", kDollar));
    return db;
}

// A posting as "account commodity units".
std::string describe(const Books& books, const BooksPosting& posting) {
    return books.accounts[posting.account].name + " " + std::string(posting.commodity->codeText()) +
           " " + std::to_string(posting.amount.units);
}

std::vector<std::string> postingsOf(const Books& books, const BooksTransaction& entry) {
    std::vector<std::string> texts;
    for (const BooksPosting& posting : entry.postings) texts.push_back(describe(books, posting));
    return texts;
}

// The amount is in the given currency and accountAmount in that of the record's own account. A
// euro record of 90 taken from the dollar account Checking may thus carry an accountAmount of 100.
Transaction record(std::uint32_t account, bool debit, std::uint32_t currency, double amount,
                   double accountAmount, std::uint32_t transferTo, std::uint32_t category = kFood) {
    Transaction t = test::makeTransaction(3, 15, 2003, account, amount);
    t.accountAmount = accountAmount;
    t.isDebit = debit ? 1 : 0;
    t.currencyId = currency;
    t.transferAccountId = transferTo;
    t.categoryId = category;
    return t;
}

// Passes no account types, so a test that needs them calls buildBooks itself.
Books booksOf(const ListDatabase& db, const TransactionDatabase& transDb,
              const ExportSettings& settings = {}) {
    return buildBooks(db, transDb, settings, {});
}

// A is the record's own account and B the other side. A moves by accountAmount, down for a debit
// and up for a credit, and a negative amount turns that round. B takes the amount if the record is
// in B's currency, or else A's accountAmount if both share a currency. If neither holds, B is
// posted in the record's currency and the entry gets a note. Without a usable transfer account,
// which means key 0, an unknown key or A itself, the category is the other side.
TEST(Books, EachRecordMovesItsAccountAmountAndItsOtherSideReceivesTheOpposite) {
    const struct {
        const char* what;
        Transaction record;
        std::vector<std::string> postings;
        bool transfer;
        bool noted;
    } cases[] = {
        {"transfer in one currency",
         record(kChecking, true, kDollar, 100, 100, kSavings),
         {"Checking USD -10000", "Savings USD 10000"},
         true,
         false},
        {"B takes the amount in its own currency",
         record(kChecking, true, kEuro, 90, 100, kTravel),
         {"Checking USD -10000", "Travel EUR 9000"},
         true,
         false},
        {"a credit into a euro account from a dollar one",
         record(kTravel, false, kDollar, 55, 50, kChecking),
         {"Travel EUR 5000", "Checking USD -5500"},
         true,
         false},
        {"B shares A's currency: the account amount",
         record(kChecking, true, kYen, 1000, 9.5, kSavings),
         {"Checking USD -950", "Savings USD 950"},
         true,
         false},
        {"neither: B's side in the transaction's currency",
         record(kChecking, true, kYen, 1000, 9.5, kTravel),
         {"Checking USD -950", "Travel JPY 1000"},
         true,
         true},
        {"transfer key 0 is the category",
         record(kChecking, true, kDollar, 5, 5, 0),
         {"Checking USD -500", "Food USD 500"},
         false,
         false},
        {"a transfer to its own account is the category",
         record(kChecking, false, kDollar, 5, 5, kChecking, kSalary),
         {"Checking USD 500", "Salary USD -500"},
         false,
         false},
        {"a key naming no account is the category",
         record(kChecking, true, kDollar, 5, 5, 99),
         {"Checking USD -500", "Food USD 500"},
         false,
         false},
        {"a debit of a negative amount moves money in",
         record(kChecking, true, kDollar, -5, -5, kSavings),
         {"Checking USD 500", "Savings USD -500"},
         true,
         false},
        {"category key 0 is Unfiled",
         record(kSavings, true, kDollar, 1, 1, 0, 0),
         {"Savings USD -100", "Unfiled USD 100"},
         false,
         false},
        {"category key naming none is ???",
         record(kSavings, true, kDollar, 1, 1, 0, 77),
         {"Savings USD -100", "??? USD 100"},
         false,
         false},
        {"account key 0 is the unfiled account",
         record(0, true, kDollar, 1, 1, kSavings),
         {"Unfiled Account USD -100", "Savings USD 100"},
         true,
         false},
    };
    const ListDatabase db = listWithSavings();
    for (const auto& c : cases) {
        TransactionDatabase transDb;
        // A fresh database for each case keeps its single record at index 0.
        test::addRecords(transDb, {c.record});
        const Books books = booksOf(db, transDb);
        ASSERT_EQ(books.transactions.size(), 1u) << c.what;
        const BooksTransaction& entry = books.transactions[0];
        EXPECT_EQ(postingsOf(books, entry), c.postings) << c.what;
        EXPECT_EQ(entry.transfer, c.transfer) << c.what;
        EXPECT_EQ(!entry.note.empty(), c.noted) << c.what;
        // The values, in A's currency, always balance.
        std::int64_t values = 0;
        for (const BooksPosting& posting : entry.postings) {
            // Each posting also has a value in A's currency, because amounts in different
            // commodities cannot be added. Checking USD -10000 against Travel EUR 9000 balances
            // because the euro posting is valued at 10000 cents.
            values += posting.value.units;
            // Value and amount must agree where the posting is already in A's currency. For
            // another commodity the amount is no guide, and the value is checked through the sum
            // below.
            EXPECT_EQ(posting.value.units, posting.commodity == entry.currency
                                               ? posting.amount.units
                                               : posting.value.units)
                << c.what;
        }
        EXPECT_EQ(values, 0) << c.what;
    }
}

std::size_t indexNamed(const Books& books, const std::string& name) {
    for (std::size_t i = 0; i < books.accounts.size(); ++i)
        if (books.accounts[i].name == name) return i;
    // Records the failure without leaving the caller, which a fatal assertion could not do in a
    // function that returns a value. Index 0 then lets the test run on, already marked as failed.
    ADD_FAILURE() << name;
    return 0;
}

TEST(Books, CategoriesAreIncomeWhenMostOfTheirRecordsBringMoneyIn) {
    TransactionDatabase transDb;
    // Food: two debits, one credit; Salary: one credit; a refund of a debit of a
    // negative amount counts as money in.
    test::addRecords(transDb, {record(kChecking, true, kDollar, 5, 5, 0, kFood),
                               record(kChecking, true, kDollar, 5, 5, 0, kFood),
                               record(kChecking, false, kDollar, 5, 5, 0, kFood),
                               record(kChecking, true, kDollar, -5, -5, 0, kSalary),
                               record(kChecking, true, kDollar, 5, 5, kSavings, 0),
                               record(kChecking, true, kDollar, 5, 5, kSavings, 0)});
    ExportSettings settings;
    // The records are from 2003, so this date leaves none to export. The classes must still come
    // out right, which means they are judged on all records and do not change with the chosen
    // period.
    settings.fromDate = static_cast<std::uint32_t>(dayNumber(1, 1, 2010));  // none selected
    const ListDatabase db = listWithSavings();
    const Books books = booksOf(db, transDb, settings);
    EXPECT_EQ(books.accounts[indexNamed(books, "Food")].accountClass, BooksAccountClass::Expense);
    // Salary's only record is a debit of -5, which brings money in and so makes it income.
    EXPECT_EQ(books.accounts[indexNamed(books, "Salary")].accountClass, BooksAccountClass::Income);
    // Transfers are not filed under their category.
    EXPECT_EQ(books.accounts[indexNamed(books, "Unfiled")].accountClass,
              BooksAccountClass::Expense);
}

TEST(Books, ACreditCardIsALiability) {
    const ListDatabase db = listWithSavings();
    const TransactionDatabase none;
    const Books books = booksOf(db, none);
    // A type belongs to the account at the same position in the books. The accounts are there even
    // though the database holds no records.
    std::vector<QifAccountType> types = {QifAccountType::Bank, QifAccountType::CCard,
                                         QifAccountType::Cash, QifAccountType::Bank};
    const Books typed = buildBooks(db, none, {}, types);
    EXPECT_EQ(typed.accounts[0].accountClass, BooksAccountClass::Asset);
    EXPECT_EQ(typed.accounts[1].accountClass, BooksAccountClass::Liability);
    EXPECT_EQ(typed.accounts[2].type, QifAccountType::Cash);
    EXPECT_EQ(typed.accounts[2].accountClass, BooksAccountClass::Asset);
    // The same account without a given type is an asset, so the liability above comes from its
    // CCard type alone.
    EXPECT_EQ(books.accounts[1].accountClass, BooksAccountClass::Asset);
    EXPECT_EQ(books.accounts[books.equityAccount].accountClass, BooksAccountClass::Equity);
}

// A backup of Checking and Savings: opening balances, a transfer each way and an
// ordinary record, over three months.
TransactionDatabase threeMonths() {
    TransactionDatabase transDb;
    Transaction overdrawn = test::makeOpeningBalance(kSavings, 50);
    overdrawn.isDebit = 1;  // an overdrawn start
    test::addRecords(transDb, {test::makeOpeningBalance(kChecking, 1000), overdrawn});
    Transaction toSavings = record(kChecking, true, kDollar, 200, 200, kSavings);
    toSavings.month = 1;
    Transaction food = record(kChecking, true, kDollar, 30, 30, 0);
    food.month = 2;
    // This is the only record marked as cleared, which matters once a test exports cleared records
    // only.
    food.isCleared = 1;
    Transaction back = record(kSavings, true, kDollar, 20, 20, kChecking);
    back.month = 3;
    test::addRecords(transDb, {toSavings, food, back});
    return transDb;
}

// The January transfer is filed under Checking but is kept because Savings is its other side. The
// food record touches only Checking and drops out, as does Checking's opening balance.
TEST(Books, TheAccountFilterKeepsEveryRecordMovingMoneyIntoOrOutOfTheAccount) {
    const TransactionDatabase transDb = threeMonths();
    ExportSettings settings;
    settings.exportOpeningBalance = true;
    settings.accountName = "Savings";
    const ListDatabase db = listWithSavings();
    const Books books = booksOf(db, transDb, settings);
    ASSERT_EQ(books.transactions.size(), 3u);
    EXPECT_EQ(books.transactions[0].kind, BooksEntryKind::OpeningBalance);
    // Comparing addresses proves that the entry refers to that very record in the database and not
    // to an equal one.
    EXPECT_EQ(books.transactions[0].record, &transDb.openingBalances()[1]);
    EXPECT_EQ(books.transactions[1].record, &transDb.transactions()[0]);
    EXPECT_EQ(books.transactions[2].record, &transDb.transactions()[2]);
    const std::size_t savings = indexNamed(books, "Savings");
    EXPECT_TRUE(books.accounts[savings].selected);
    EXPECT_FALSE(books.accounts[indexNamed(books, "Checking")].selected);
    // In cents this is -50 + 200 - 20 = 130 dollars, the account's full balance, which is right
    // only if transfers in both directions were kept.
    EXPECT_EQ(postedUnits(books, savings, *books.accounts[savings].currency), -5000 + 20000 - 2000);
}

TEST(Books, AFirstDateOpensEachAccountAtItsBalanceOfTheDayBefore) {
    const TransactionDatabase transDb = threeMonths();
    const ListDatabase db = listWithSavings();
    ExportSettings whole;
    whole.exportOpeningBalance = true;
    ExportSettings fromMarch = whole;
    fromMarch.fromDate = static_cast<std::uint32_t>(dayNumber(3, 1, 2003));
    fromMarch.clearedOnly = true;  // the carried balance holds what -c leaves out before
    const Books all = booksOf(db, transDb, whole);
    const Books march = booksOf(db, transDb, fromMarch);
    // The carried balances, then nothing of March (the transfer back is not cleared).
    ASSERT_EQ(march.transactions.size(), 2u);
    // There is one carried entry for each of the two accounts with a balance. It is dated the day
    // before the first date, and its second posting goes against equity, so the entry balances
    // like any other.
    for (const BooksTransaction& entry : march.transactions) {
        EXPECT_EQ(entry.kind, BooksEntryKind::CarriedBalance);
        EXPECT_EQ(entry.day, dayNumber(2, 28, 2003));
        EXPECT_EQ(entry.postings[1].account, march.equityAccount);
    }
    // The indexes and the currency found here are used for both books, which works because both
    // are built from the same list database.
    const std::size_t checking = indexNamed(all, "Checking");
    const std::size_t savings = indexNamed(all, "Savings");
    const Currency& dollar = *all.accounts[checking].currency;
    // The carried 770 dollars include the January transfer, although it is not cleared.
    EXPECT_EQ(postedUnits(march, checking, dollar), 100000 - 20000 - 3000);
    EXPECT_EQ(postedUnits(march, savings, dollar), -5000 + 20000);
    // The whole period also has the March transfer, so Checking stands 20 dollars higher than in
    // the books starting in March.
    EXPECT_EQ(postedUnits(all, checking, dollar), 100000 - 20000 - 3000 + 2000);
}

}  // namespace
}  // namespace zyn
