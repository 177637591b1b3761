/*
 * Feeds hand-built rows to the QIF writer and compares the whole text that reaches a string
 * stream; one test runs the full export with CR LF line ends instead. The type list runs parallel
 * to the accounts, with one more entry at the end for the unfiled account and unknown names. When
 * one account is selected, the preamble writes the single type header and rows follow bare.
 * Otherwise a row gets an account header when its account differs from the one the writer
 * remembers, so tests of several rows must keep one writer for them.
 */
#include "export/qif_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

#include "export/crlf_stream.h"
#include "export/export_driver.h"
#include "support/export_fixture.h"

namespace zyn {
namespace {

using Type = QifAccountType;
using test::kChecking;
using test::kFood;
using test::kTravel;

// The lines, each ended by a line feed.
std::string lines(std::initializer_list<const char*> texts) {
    std::string joined;
    for (const char* text : texts) joined.append(text).append("\n");
    return joined;
}

// The records the rows were built from: a credit and a debit.
const Transaction kCredit{};
// Built by a lambda so that the record can be constant and still have its debit flag set.
const Transaction kDebit = [] {
    Transaction record;
    record.isDebit = 1;
    return record;
}();

// The row only points at its record, which is why the records above are constants that outlive the
// rows. The texts chosen here must agree with kEntry further down, which spells out the lines they
// produce.
ExportRow rowFor(const char* account, const char* amount = "12.50") {
    ExportRow row;
    row.record = &kCredit;
    row.date = "03/15/2003";
    row.account = account;
    row.debitCredit = "Credit";
    row.accountAmount = amount;
    row.payee = "Shop";
    row.category = "Food";
    return row;
}

// A writer on a string stream over the small list database (Checking Bank, Travel
// CCard, unfiled Bank unless the test says otherwise).
struct QifOutput {
    ListDatabase db = test::smallListDatabase();
    std::vector<QifAccountType> types = {Type::Bank, Type::CCard, Type::Bank};
    ExportSettings settings;
    std::ostringstream out;

    // Tests set the database, types and settings first and call this afterwards. Each call makes a
    // writer with no remembered account, while the text of them all gathers in the same stream.
    QifWriter writer() { return QifWriter(out, db, types, settings); }
    std::string preamble() {
        QifWriter w = writer();
        w.writeQifPreamble();
        return out.str();
    }
};

// The settings stay at their defaults, which select all accounts, so the output opens with the
// account list. The stored 12.5 is positive and flagged as a debit, hence T-12.50. Only Travel
// shows an L line, as the one credit card with a limit, and that line appears in the list but not
// in the header before the transaction.
TEST(QifExport, WritesTheAllAccountsExampleByteForByte) {
    const ListDatabase db = test::smallListDatabase();
    TransactionDatabase transDb;
    Transaction t = test::makeTransaction(3, 15, 2003, kTravel, 12.5);
    t.currencyId = test::kEuro;
    t.isDebit = 1;
    t.payee = "Shop";
    t.categoryId = kFood;
    transDb.add(t);
    ExportSettings settings;
    std::vector<QifAccountType> types = {Type::Bank, Type::CCard, Type::Bank};

    std::stringbuf bytes;
    CrlfStreamBuf crlf(&bytes);
    std::ostream qif(&crlf);
    // The null stream leaves out the other output, so the row count of 1 comes from the QIF run
    // alone.
    const ExportResult result = runExportToStreams(db, transDb, settings, {nullptr, &qif}, types);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.rowsWritten, 1u);
    EXPECT_EQ(bytes.str(),
              "!Option:AutoSwitch\r\n!Account\r\nNChecking\r\nTBank\r\n^\r\nNTravel\r\nTCCard\r\n"
              "L1500\r\n^\r\nNUnfiled Account\r\nTBank\r\n^\r\n!Clear:AutoSwitch\r\n"
              "!Option:AutoSwitch\r\n!Account\r\nNTravel\r\nTCCard\r\n^\r\n!Type:CCard\r\n"
              "D03/15/2003\r\nT-12.50\r\nPShop\r\nM\r\nLFood\r\n^\r\n");
}

// A limit line needs both the type CCard and a limit other than zero: the bank and cash accounts
// have 100 and get none, and neither does the card with 0. The last CCard belongs to the unfiled
// account, which has no limit to show. Limits keep six significant digits and a three-digit
// exponent, so 1234.5678 becomes 1234.57 and 2500000 becomes 2.5e+006.
TEST(QifPreamble, ListsEveryAccountWithLimitsOfRealCreditCardsOnly) {
    QifOutput qif;
    qif.db.accounts.clear();
    qif.db.accounts.push_back(test::makeAccount(1, "Card zero", 0, 0.0));
    qif.db.accounts.push_back(test::makeAccount(2, "Bank limit", 0, 100.0));
    qif.db.accounts.push_back(test::makeAccount(3, "Cash limit", 0, 100.0));
    qif.db.accounts.push_back(test::makeAccount(4, "Big card", 0, 2500000.0));
    qif.db.accounts.push_back(test::makeAccount(5, "Odd card", 0, 1234.5678));
    qif.db.accounts.push_back(test::makeAccount(6, "Stray type", 0, 100.0));
    // Seven types for six accounts. The value 7 is no named type used here; it comes out as TBank
    // and brings no limit line, although its account has a limit of 100.
    qif.types = {Type::CCard, Type::Bank,           Type::Cash, Type::CCard,
                 Type::CCard, static_cast<Type>(7), Type::CCard};
    qif.settings.decimalSymbol = ",";  // the limit always has a point
    EXPECT_EQ(qif.preamble(), lines({"!Option:AutoSwitch",
                                     "!Account",
                                     "NCard zero",
                                     "TCCard",
                                     "^",
                                     "NBank limit",
                                     "TBank",
                                     "^",
                                     "NCash limit",
                                     "TCash",
                                     "^",
                                     "NBig card",
                                     "TCCard",
                                     "L2.5e+006",
                                     "^",
                                     "NOdd card",
                                     "TCCard",
                                     "L1234.57",
                                     "^",
                                     "NStray type",
                                     "TBank",
                                     "^",
                                     "NUnfiled Account",
                                     "TCCard",
                                     "^",
                                     "!Clear:AutoSwitch",
                                     "!Option:AutoSwitch"}));
}

TEST(QifPreamble, ListsOnlyTheUnfiledAccountWithoutAccounts) {
    QifOutput qif;
    qif.db.accounts.clear();
    // Carriage return and line feed are replaced one by one, so this pair leaves two blanks. A
    // break written as it stands would split the name into two QIF lines, and the second would be
    // read as a field of its own.
    qif.db.unfiledAccountName = "No\r\naccount";  // line breaks become blanks
    qif.types = {Type::Cash};
    EXPECT_EQ(qif.preamble(), lines({"!Option:AutoSwitch", "!Account", "NNo  account", "TCash", "^",
                                     "!Clear:AutoSwitch", "!Option:AutoSwitch"}));
}

// With one account selected there is no account list, just the type header. Names are compared
// with regard to case: "travel" misses Travel and takes the last type, Cash.
TEST(QifPreamble, WritesOneTypeHeaderForOneAccount) {
    const struct {
        const char* accountName;
        const char* expected;
    } cases[] = {
        {"Travel", "!Type:CCard\n"},         {"Checking", "!Type:Bank\n"},
        {"Unfiled Account", "!Type:Cash\n"},  // names no account bears take the last entry
        {"travel", "!Type:Cash\n"},          {"Nowhere", "!Type:Cash\n"},
    };
    for (const auto& c : cases) {
        QifOutput qif;
        qif.types = {Type::Bank, Type::CCard, Type::Cash};
        qif.settings.accountName = c.accountName;
        EXPECT_EQ(qif.preamble(), c.expected) << c.accountName;
    }
}

// The sign is handled on the text of the amount: a debit drops a leading minus or, without one,
// gains it, so 12.50 becomes -12.50 and -12.50 becomes 12.50. Credits pass unchanged. Reconciled
// outranks Cleared, giving CX over C*, and with neither there is no C line. The N line also needs
// a value, whereas M is written even for an empty memo.
TEST(QifEntry, WritesAmountSignStatusNumberAndTexts) {
    const struct {
        bool debit;
        const char* amount;
        const char* cleared;
        const char* reconciled;
        const char* number;
        const char* expected;
    } cases[] = {
        {false, "12.50", "", "", "", "D03/15/2003\nT12.50\nPShop\nM\nLFood\n^\n"},
        {true, "12.50", "", "", "", "D03/15/2003\nT-12.50\nPShop\nM\nLFood\n^\n"},
        // A negative debit loses its sign instead of getting a second one.
        {true, "-12.50", "", "", "", "D03/15/2003\nT12.50\nPShop\nM\nLFood\n^\n"},
        {false, "-12.50", "", "", "", "D03/15/2003\nT-12.50\nPShop\nM\nLFood\n^\n"},
        // Words of amounts that are no number take the sign all the same.
        {true, "nan", "", "", "", "D03/15/2003\nT-nan\nPShop\nM\nLFood\n^\n"},
        {true, "-inf", "", "", "", "D03/15/2003\nTinf\nPShop\nM\nLFood\n^\n"},
        {false, "1", "Cleared", "Reconciled", "", "D03/15/2003\nT1\nCX\nPShop\nM\nLFood\n^\n"},
        {false, "1", "", "Reconciled", "", "D03/15/2003\nT1\nCX\nPShop\nM\nLFood\n^\n"},
        {false, "1", "Cleared", "", "", "D03/15/2003\nT1\nC*\nPShop\nM\nLFood\n^\n"},
        {false, "1", "Cleared", "", "101", "D03/15/2003\nT1\nC*\nN101\nPShop\nM\nLFood\n^\n"},
    };
    for (const auto& c : cases) {
        QifOutput qif;
        ExportRow row = rowFor("Checking", c.amount);
        // The row's debitCredit text stays "Credit" in the debit cases too, so the expected signs
        // prove that the flag in the record decides and not the word in the row.
        row.record = c.debit ? &kDebit : &kCredit;
        row.cleared = c.cleared;
        row.reconciled = c.reconciled;
        row.number = c.number;
        // This call writes the bare entry and neither needs nor remembers an account, so no header
        // shows up in the expected texts.
        qif.writer().writeQifEntry(row);
        EXPECT_EQ(qif.out.str(), c.expected) << c.debit << " " << c.amount;
    }
}

// Every value is cleaned the same way, one blank for one break character: the memo has a carriage
// return followed by a blank and ends up with two blanks. No account is named "Odd\naccount", so
// the header takes the last type, Bank.
TEST(QifEntry, WritesLineBreaksInsideValuesAsBlanks) {
    QifOutput qif;
    ExportRow row = rowFor("Odd\naccount");
    row.payee = "Corner\nShop";
    row.number = "1\r2";
    row.memo = "one\r two";
    row.category = "Food\r\n";
    qif.writer().writeQifTransaction(row);
    EXPECT_EQ(qif.out.str(),
              lines({"!Account", "NOdd account", "TBank", "^", "!Type:Bank", "D03/15/2003",
                     "T12.50", "N1 2", "PCorner Shop", "Mone  two", "LFood  ", "^"}));
}

const char* const kEntry[] = {"D03/15/2003", "T12.50", "PShop", "M", "LFood", "^"};

// Takes the whole category line with its leading L, so that opening balances can pass
// "L[Checking]" in its place.
std::string entry(const char* category = "LFood") {
    return lines({kEntry[0], kEntry[1], kEntry[2], kEntry[3], category, kEntry[5]});
}

// Four rows give three headers: the second Travel row follows its twin without one, and the return
// to Checking needs a new one although Checking was announced before.
TEST(QifTransactions, WriteAnAccountHeaderAtEveryChangeOfAccount) {
    QifOutput qif;
    QifWriter writer = qif.writer();
    for (const char* account : {"Checking", "Travel", "Travel", "Checking"}) {
        ExportRow row = rowFor(account);
        writer.writeQifTransaction(row);
    }
    const std::string checkingHeader = lines({"!Account", "NChecking", "TBank", "^", "!Type:Bank"});
    const std::string travelHeader = lines({"!Account", "NTravel", "TCCard", "^", "!Type:CCard"});
    EXPECT_EQ(qif.out.str(), checkingHeader + entry() + travelHeader + entry() + entry() +
                                 checkingHeader + entry());
}

// A second account named Travel, of another type: the first account of a name gives
// the type of the headers of every account of that name.
TEST(QifTransactions, TakeTheTypeOfTheFirstAccountOfTheirName) {
    const struct {
        const char* accountName;  // the account the export selects
        std::string expected;
    } cases[] = {
        {"All", lines({"!Account", "NTravel", "TCCard", "^", "!Type:CCard"}) + entry()},
        {"Travel", "!Type:CCard\n" + entry()},
    };
    for (const auto& c : cases) {
        QifOutput qif;
        qif.db.accounts.push_back(test::makeAccount(3, "Travel", test::kDollar));
        // The first Travel is at position 1 with CCard and the second at position 2 with Cash.
        // CCard in both expected texts shows that the later entry is not consulted.
        qif.types = {Type::Bank, Type::CCard, Type::Cash, Type::Bank};
        qif.settings.accountName = c.accountName;
        QifWriter writer = qif.writer();
        // The preamble of all accounts lists every position; that of one account is
        // its type header.
        if (!isAllAccounts(c.accountName)) writer.writeQifPreamble();
        ExportRow row = rowFor("Travel");
        writer.writeQifTransaction(row);
        EXPECT_EQ(qif.out.str(), c.expected) << c.accountName;
    }
}

// Rows carry the short label "Unfiled", while the file must show the database's own name for that
// account, the same one the preamble lists. Its type is the last entry, Cash here.
TEST(QifTransactions, ShowTheUnfiledAccountUnderItsLabel) {
    QifOutput qif;
    qif.types = {Type::Bank, Type::CCard, Type::Cash};
    QifWriter writer = qif.writer();
    const ExportRow row = rowFor("Unfiled");
    writer.writeQifTransaction(row);
    EXPECT_EQ(row.account, "Unfiled") << "the writer leaves the row as it is";
    EXPECT_EQ(qif.out.str(),
              lines({"!Account", "NUnfiled Account", "TCash", "^", "!Type:Cash"}) + entry());
}

// The category is the account's own name in square brackets and replaces the row's Food. The
// balance directly after a Checking transaction repeats the Checking header, where a second
// transaction would have gone without.
TEST(QifOpeningBalances, NameTheirAccountAsCategoryAndAlwaysGetAHeader) {
    QifOutput qif;
    QifWriter writer = qif.writer();
    ExportRow first = rowFor("Checking");
    ExportRow balance = rowFor("Checking");
    ExportRow unfiledBalance = rowFor("Unfiled");
    ExportRow next = rowFor("Checking");
    writer.writeQifTransaction(first);
    writer.writeQifOpeningBalance(balance);
    writer.writeQifOpeningBalance(unfiledBalance);
    writer.writeQifTransaction(next);  // the opening balances did not change the previous account

    const std::string checkingHeader = lines({"!Account", "NChecking", "TBank", "^", "!Type:Bank"});
    EXPECT_EQ(qif.out.str(),
              checkingHeader + entry() + checkingHeader + entry("L[Checking]") +
                  lines({"!Account", "NUnfiled Account", "TBank", "^", "!Type:Bank"}) +
                  entry("L[Unfiled Account]") + entry());
}

// The type header from the preamble covers the whole file here, so the rule that a balance gets
// its own header applies to exports of all accounts only.
TEST(QifOpeningBalances, GetNoHeaderForOneAccount) {
    QifOutput qif;
    qif.settings.accountName = "Checking";
    QifWriter writer = qif.writer();
    writer.writeQifPreamble();
    ExportRow balance = rowFor("Checking");
    ExportRow row = rowFor("Checking");
    writer.writeQifOpeningBalance(balance);
    writer.writeQifTransaction(row);
    EXPECT_EQ(qif.out.str(), "!Type:Bank\n" + entry("L[Checking]") + entry());
}

}  // namespace
}  // namespace zyn
