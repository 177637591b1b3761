/*
 * Checks how account names, currency codes and whole sets of books come out in two journal
 * dialects, plain text and Beancount. The two name tests feed single awkward names and codes to
 * both dialects side by side. The last test builds one Books from a small database and writes it
 * with both writers, comparing the complete output, so a change in spacing, order or sign in
 * either one shows up.
 */
#include "export/journal_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "export/beancount_writer.h"
#include "export/books.h"
#include "export/currency_choice.h"
#include "export/journal_texts.h"
#include "support/export_fixture.h"

namespace zyn {
namespace {

using test::kChecking;
using test::kDollar;
using test::kFood;
using test::kTravel;

TEST(JournalNames, MakeEachHandheldNameAValidUniqueAccountName) {
    const struct {
        const char* name;
        const char* plainText;
        const char* beancount;
    } cases[] = {
        {"Checking", "assets:Checking", "Assets:Checking"},
        {"Brokerage: Main", "assets:Brokerage- Main", "Assets:Brokerage-Main"},
        {"1st Home", "assets:1st Home", "Assets:1st-Home"},
        {"  two  blanks\tand a tab ", "assets:two blanks and a tab", "Assets:Two-blanks-and-a-tab"},
        {"", "assets:no name", "Assets:Unnamed"},
        {"???", "assets:???", "Assets:Unnamed-2"},
        {"Caf\xE9 & Bar", "assets:Caf\xC3\xA9 & Bar", "Assets:Caf-Bar"},
        {"Checking", "assets:Checking~2", "Assets:Checking-2"},
    };
    Books books;
    for (const auto& c : cases) books.accounts.push_back({c.name, BooksAccountClass::Asset});
    const std::vector<std::string> plain =
        journalAccountNames(books, JournalDialect::PlainText, TextEncoding::Windows1252);
    const std::vector<std::string> bean =
        journalAccountNames(books, JournalDialect::Beancount, TextEncoding::Windows1252);
    // Names are matched to accounts by position; names the function may return beyond the cases
    // are not compared.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(plain[i], cases[i].plainText) << cases[i].name;
        EXPECT_EQ(bean[i], cases[i].beancount) << cases[i].name;
    }
}

// Plain text keeps an odd code by quoting it, but turns a semicolon, which starts a comment there,
// into an apostrophe. Beancount has no quoting, so the code is rebuilt: small letters are raised,
// other signs dropped, "1A" gets a leading letter and "E" a second one. When nothing is left the
// result is XXX.
TEST(JournalNames, WriteEveryCurrencyCodeAsACommodityTheReaderAccepts) {
    const struct {
        const char* code;
        const char* plainText;
        const char* beancount;
    } cases[] = {
        {"USD", "USD", "USD"},    {"???", "\"???\"", "XXX"}, {"", "XXX", "XXX"},
        {"us$", "\"us$\"", "US"}, {"1A", "\"1A\"", "C1A"},   {"E", "E", "EX"},
        {"a;b", "\"a'b\"", "AB"},
    };
    for (const auto& c : cases) {
        const Currency currency = test::makeCurrency(1, c.code);
        EXPECT_EQ(journalCommodity(currency, JournalDialect::PlainText, TextEncoding::Utf8),
                  c.plainText)
            << c.code;
        EXPECT_EQ(journalCommodity(currency, JournalDialect::Beancount, TextEncoding::Utf8),
                  c.beancount)
            << c.code;
    }
}

// Checking in dollars pays 90 euros (100 dollars) to the euro card, then buys food.
TransactionDatabase payments() {
    TransactionDatabase transDb;
    test::addRecords(transDb, {test::makeOpeningBalance(kChecking, 500)});
    // The amount, 90, is in the transaction's currency and accountAmount, 100, in Checking's
    // dollars. The semicolon in the payee and the brackets in the number are there because they
    // have a meaning of their own in a plain-text journal.
    Transaction paid = test::makeTransaction(3, 10, 2003, kChecking, 90);
    paid.isDebit = 1;
    paid.currencyId = 99;  // a currency the list lacks
    paid.accountAmount = 100;
    paid.transferAccountId = kTravel;
    paid.payee = "Card; payment";
    paid.number = "(7)";
    paid.isCleared = 1;
    Transaction food = test::makeTransaction(3, 11, 2003, kChecking, 12.5);
    food.isDebit = 1;
    food.currencyId = kDollar;
    food.categoryId = kFood;
    food.payee = "Diner";
    food.memo = "lunch\nout";
    food.isReconciled = 1;
    test::addRecords(transDb, {paid, food});
    return transDb;
}

TEST(JournalWriter, WritesEachRecordAsOneBalancedTransaction) {
    const ListDatabase db = test::smallListDatabase();
    const TransactionDatabase transDb = payments();
    ExportSettings settings;
    settings.exportOpeningBalance = true;
    settings.openingBalanceMonth = 3;
    settings.openingBalanceDay = 9;
    settings.openingBalanceYear = 2003;
    const std::vector<QifAccountType> types = {QifAccountType::Bank, QifAccountType::CCard};
    const Books books = buildBooks(db, transDb, settings, types);

    std::ostringstream journal;
    writeJournal(journal, books, TextEncoding::Windows1252);
    // The cleared payment is marked "!" and the reconciled one "*". The inner ")" of the number
    // becomes "]" so that it does not end the number early. "@@ 100.00 USD" gives the total price
    // of the 90.00, which makes the two sides cancel: -100 + 100 = 0. No posting is in euros, so
    // EUR gets no commodity line although Travel is kept in it.
    EXPECT_EQ(journal.str(),
              "commodity USD\n    format 1000.00 USD\n"
              "commodity \"???\"\n    format 1000.00 \"???\"\n\n"
              "account assets:Checking\n"
              "account liabilities:Travel\n"
              "account expenses:Food\n"
              "account equity:Opening Balances\n"
              "\n2003-03-09 Opening Balance\n"
              "    assets:Checking  500.00 USD\n"
              "    equity:Opening Balances  -500.00 USD\n"
              "\n2003-03-10 ! ((7]) Card, payment\n"
              "    ; transfer between currencies: Travel receives ???, not EUR\n"
              "    assets:Checking  -100.00 USD\n"
              "    liabilities:Travel  90.00 \"???\" @@ 100.00 USD\n"
              "\n2003-03-11 * Diner\n"
              "    ; lunch out\n"
              "    assets:Checking  -12.50 USD\n"
              "    expenses:Food  12.50 USD\n");

    std::ostringstream bean;
    writeBeancount(bean, books, homeCurrency(db), TextEncoding::Windows1252);
    // Accounts and commodities are dated 2003-03-09, the day of the first transaction, since
    // Beancount refuses a posting to an account that is not open yet. Texts stand in quotes here,
    // so the semicolon and the brackets stay as they are. Both the cleared and the reconciled
    // record are marked "*".
    EXPECT_EQ(bean.str(),
              "option \"operating_currency\" \"USD\"\n\n"
              "2003-03-09 commodity USD\n"
              "2003-03-09 commodity XXX\n"
              "2003-03-09 open Assets:Checking\n"
              "2003-03-09 open Liabilities:Travel\n"
              "2003-03-09 open Expenses:Food\n"
              "2003-03-09 open Equity:Opening-Balances\n"
              "\n2003-03-09 * \"Opening Balance\" \"\"\n"
              "  Assets:Checking  500.00 USD\n"
              "  Equity:Opening-Balances  -500.00 USD\n"
              "\n2003-03-10 * \"Card; payment\" \"\"\n"
              "  number: \"(7)\"\n"
              "  note: \"transfer between currencies: Travel receives ???, not EUR\"\n"
              "  Assets:Checking  -100.00 USD\n"
              "  Liabilities:Travel  90.00 XXX @@ 100.00 USD\n"
              "\n2003-03-11 * \"Diner\" \"lunch out\"\n"
              "  Assets:Checking  -12.50 USD\n"
              "  Expenses:Food  12.50 USD\n");
}

}  // namespace
}  // namespace zyn
