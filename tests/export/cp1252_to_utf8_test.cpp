/*
 * Checks the conversion of Windows-1252 text to UTF-8, first on single strings and then on two
 * filled databases. Non-ASCII bytes are spelt as escapes on both sides, so the source file's own
 * encoding plays no part. The database test fills text fields, converts both databases in place
 * with one call and reads the same fields back. Currency codes get extra cases because they sit in
 * a fixed array that the longer UTF-8 form can outgrow.
 */
#include "export/cp1252_to_utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zyn {
namespace {

TEST(Cp1252ToUtf8, ConvertsEveryByte) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // The case with a NUL inside passes its length, because a string built from the bare literal
    // would end at the NUL.
    const Case cases[] = {
        {"", ""},
        {"Plain ASCII 0-9 ~", "Plain ASCII 0-9 ~"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"Caf\xe9", "Caf\xc3\xa9"},
        {"\xa0", "\xc2\xa0"},
        {"\xff", "\xc3\xbf"},
        {"\x80 5", "\xe2\x82\xac 5"},  // euro sign
        {"\x93quoted\x94", "\xe2\x80\x9cquoted\xe2\x80\x9d"},
        {"\x8a\x9a\x9f", "\xc5\xa0\xc5\xa1\xc5\xb8"},
        {"\x99", "\xe2\x84\xa2"},
        // The bytes the code page leaves undefined keep their number.
        {"\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1252ToUtf8(c.input), c.expected) << c.input;
    }
}

Currency currencyWithCode(const std::string& code) {
    Currency currency;
    // Copies at most the array's size and writes no terminator, so an eight-byte code fills the
    // array to its end.
    code.copy(currency.code.data(), currency.code.size());
    return currency;
}

TEST(ConvertDatabasesToUtf8, ConvertsEveryTextAndKeepsCodesWithinTheirBytes) {
    ListDatabase listDb;
    listDb.accounts.push_back({});
    listDb.accounts[0].name = "Caf\xe9";
    listDb.accounts[0].extraText = "\xe9";
    listDb.nameEntries.push_back({});
    listDb.nameEntries[0].name = "\xfc";
    listDb.categories.push_back({});
    listDb.categories[0].name = "\xc9pargne";
    listDb.unfiledAccountName = "Non class\xe9";
    // In UTF-8 the third code takes 2 + 3 + 3 = 8 bytes and just fits. The fourth would take 4 + 4
    // * 2 = 12, so only two of its four accented letters remain.
    listDb.currencies = {currencyWithCode("\x80"), currencyWithCode("USD"),
                         currencyWithCode("ab\x80\x80"), currencyWithCode("abcd\xe9\xe9\xe9\xe9")};
    TransactionDatabase transDb;
    Transaction transaction;
    transaction.payee = "Caf\xe9";
    // The literal is split because a hex escape swallows every hex digit after it: joined, the
    // digit 1 would become part of the escape.
    transaction.number =
        "\xb0"
        "1";
    transaction.memo = "\x85\n";
    for (const TransactionKind kind : {TransactionKind::TypeZero, TransactionKind::OpeningBalance,
                                       TransactionKind::Ordinary, TransactionKind::Ordinary}) {
        transaction.recordType = static_cast<std::uint16_t>(kind);
        transDb.add(transaction);
    }

    convertDatabasesToUtf8(listDb, transDb);

    EXPECT_EQ(listDb.accounts[0].name, "Caf\xc3\xa9");
    EXPECT_EQ(listDb.accounts[0].extraText, "\xc3\xa9");
    EXPECT_EQ(listDb.nameEntries[0].name, "\xc3\xbc");
    EXPECT_EQ(listDb.categories[0].name, "\xc3\x89pargne");
    EXPECT_EQ(listDb.unfiledAccountName, "Non class\xc3\xa9");
    EXPECT_EQ(listDb.currencies[0].codeText(), "\xe2\x82\xac");
    EXPECT_EQ(listDb.currencies[1].codeText(), "USD");
    // Eight bytes exactly: no NUL left, all of it is the code.
    EXPECT_EQ(listDb.currencies[2].codeText(), "ab\xe2\x82\xac\xe2\x82\xac");
    // A character that would not fit whole is left out.
    EXPECT_EQ(listDb.currencies[3].codeText(), "abcd\xc3\xa9\xc3\xa9");
    for (const auto* records :
         {&transDb.typeZeroRecords(), &transDb.openingBalances(), &transDb.transactions()}) {
        for (const Transaction& converted : *records) {
            EXPECT_EQ(converted.payee, "Caf\xc3\xa9");
            EXPECT_EQ(converted.number,
                      "\xc2\xb0"
                      "1");
            EXPECT_EQ(converted.memo, "\xe2\x80\xa6\n");
        }
    }
}

}  // namespace
}  // namespace zyn
