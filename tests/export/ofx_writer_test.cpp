/*
 * Checks the OFX file that OfxWriter makes of exported rows: header, statements per account, ids,
 * amounts, texts, dates and ledger balances. Most tests fill an OfxRun, adjust its records,
 * settings or account types, and call write(), which builds a fresh transaction database, turns
 * its records into export rows and hands them to the writer. The output is then picked apart by
 * values() or transactions() and compared in file order. Expected lists therefore fix the order of
 * statements as well as their content.
 */
#include "export/ofx_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/export_fixture.h"

namespace zyn {
namespace {

using test::kChecking;
using test::kDollar;
using test::kEuro;
using test::kTravel;
using test::kYen;
using Texts = std::vector<std::string>;

// XXX is the ISO 4217 code for no currency. A code that nearly fits is not repaired: "usd" is not
// raised to "USD", nor "EURO" cut to "EUR".
TEST(OfxCurrencyCode, KeepsThreeCapitalLettersAndOtherwiseSaysNoCurrency) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"USD", "USD"},  {"JPY", "JPY"}, {"usd", "XXX"}, {"???", "XXX"},
        {"EURO", "XXX"}, {"US", "XXX"},  {"", "XXX"},    {"U$D", "XXX"},
    };
    for (const auto& c : cases) EXPECT_EQ(ofxCurrencyCode(c.code), c.expected) << c.code;
}

// The limit of 4 falls after the é in both encodings, though that takes 4 bytes in one and 5 in
// the other. UTF-8 bytes counted as Windows-1252 are cut in the middle of the letter, leaving
// "Caf\xC3". A limit beyond the end changes nothing.
TEST(CutToCharacters, CountsBytesInWindows1252AndCharactersInUtf8) {
    EXPECT_EQ(cutToCharacters("Caf\xE9 Luna", 4, TextEncoding::Windows1252), "Caf\xE9");
    EXPECT_EQ(cutToCharacters("Caf\xC3\xA9 Luna", 4, TextEncoding::Utf8), "Caf\xC3\xA9");
    EXPECT_EQ(cutToCharacters("Caf\xC3\xA9 Luna", 4, TextEncoding::Windows1252), "Caf\xC3");
    EXPECT_EQ(cutToCharacters("\xE2\x82\xAC\xE2\x82\xAC", 1, TextEncoding::Utf8), "\xE2\x82\xAC");
    EXPECT_EQ(cutToCharacters("short", 32, TextEncoding::Utf8), "short");
    EXPECT_EQ(cutToCharacters("short", 0, TextEncoding::Utf8), "");
}

// A writer over the small list database (Checking in dollars, the card Travel in
// euros) with the records the test adds; every record is exported unless the test
// picks some.
struct OfxRun {
    ListDatabase db = test::smallListDatabase();
    // The records as the test adds and adjusts them; the database is made of them when
    // the file is written.
    std::deque<Transaction> balances;
    // A deque keeps references to its elements valid when more are added at the end, so a test may
    // hold the result of one add() and still change it after the next. A vector could move the
    // records.
    std::deque<Transaction> records;
    ExportSettings settings;
    // One type per account in list order, with the unfiled account's type last. A test that adds
    // accounts must lengthen this list to match.
    std::vector<QifAccountType> types = {QifAccountType::Bank, QifAccountType::CCard,
                                         QifAccountType::Bank};
    // Records take their ids in the order they are added, balances and transactions from one
    // count: the first is written as 00E001.
    std::uint32_t nextId = 0xE001;
    ZoneAtNoon zone = utcZoneAtNoon;

    // The record is in euros on Travel and in dollars on any other account, even one a test adds
    // in yen. Callers change the returned record for anything else, before they call write().
    Transaction& add(std::uint8_t month, std::uint8_t day, std::uint32_t account, double amount,
                     const char* payee = "Shop") {
        Transaction t = test::makeTransaction(month, day, 2003, account, amount);
        t.currencyId = account == kTravel ? kEuro : kDollar;
        t.payee = payee;
        t.uniqueId = nextId++;
        return records.emplace_back(t);
    }
    Transaction& addBalance(std::uint32_t account, double amount) {
        Transaction t = test::makeOpeningBalance(account, amount);
        t.uniqueId = nextId++;
        return balances.emplace_back(t);
    }

    // The picked numbers are positions in transDb.transactions(), which follow the order of the
    // add() calls and not the dates. An empty list means all transactions. Opening balances come
    // first and are exported only when withBalances is set, but they are in transDb either way. As
    // nothing is kept between calls, a test can change the settings and write again.
    std::string write(const std::vector<std::size_t>& picked = {}, bool withBalances = false) {
        TransactionDatabase transDb;
        for (const Transaction& balance : balances) transDb.add(balance);
        for (const Transaction& record : records) transDb.add(record);
        const ListLookup lookup(db);
        const Currency home = db.currencies.front();
        // The writer gets the whole database besides the rows, because ids and ledger balances
        // also depend on records that are not exported.
        OfxWriter writer(lookup, home, transDb, settings.textEncoding, types, zone);
        ExportRow row;
        const auto add = [&](const Transaction& record, std::size_t position) {
            if (!buildExportRow(lookup, home, kUnfiledCategoryText, settings, record, position,
                                row))
                return;
            writer.add(row);
            // One row serves both sides of a transfer: its own account's side goes in first, then
            // the side of the account that receives it.
            if (row.transfer) writer.addReceivingSide(row);
        };
        if (withBalances)
            for (std::size_t i = 0; i < transDb.openingBalances().size(); ++i)
                add(transDb.openingBalances()[i], i);
        if (picked.empty()) {
            for (std::size_t i = 0; i < transDb.transactions().size(); ++i)
                add(transDb.transactions()[i], i);
        } else {
            for (const std::size_t i : picked) add(transDb.transactions()[i], i);
        }
        std::ostringstream out;
        writer.write(out);
        return out.str();
    }
};

// The values of every element with the tag, in file order.
Texts values(const std::string& ofx, const std::string& tag) {
    // This relies on the writer putting each element on a line of its own without a closing tag,
    // so the value is the rest of the line. The ">" in the search text keeps a tag from matching a
    // longer one that starts alike.
    Texts found;
    const std::string open = "<" + tag + ">";
    std::istringstream lines(ofx);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(open)) found.push_back(line.substr(open.size()));
    return found;
}

// The element lines of each transaction, joined by blanks.
Texts transactions(const std::string& ofx) {
    Texts found;
    bool inside = false;
    std::istringstream lines(ofx);
    for (std::string line; std::getline(lines, line);) {
        if (line == "<STMTTRN>") {
            inside = true;
            found.emplace_back();
        } else if (line == "</STMTTRN>") {
            inside = false;
            // The last blank goes, so a transaction reads "<TRNTYPE>CREDIT ... <NAME>Acme" with
            // nothing after it.
            found.back().pop_back();
        } else if (inside) {
            found.back().append(line).append(" ");
        }
    }
    return found;
}

TEST(OfxWriter, WritesTheHeaderAndSignOnOfTheFile) {
    // The days are added out of order, so DTSERVER shows that the latest day counts, 2 April, and
    // not the last one added, 9 January.
    OfxRun run;
    run.add(3, 15, kChecking, 5.0);
    run.add(4, 2, kChecking, 5.0);
    run.add(1, 9, kChecking, 5.0);
    const std::string expectedStart =
        "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
        "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n"
        "<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n"
        "<DTSERVER>20030402120000[+0]\n<LANGUAGE>ENG\n<FI>\n<ORG>ZYN\n<FID>ZYN\n</FI>\n</SONRS>\n"
        "</SIGNONMSGSRSV1>\n";
    const std::string ofx = run.write();
    EXPECT_EQ(ofx.substr(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(ofx.ends_with("</BANKMSGSRSV1>\n</OFX>\n"));

    run.settings.textEncoding = TextEncoding::Utf8;
    EXPECT_NE(run.write().find("\nENCODING:UTF-8\nCHARSET:NONE\n"), std::string::npos);

    // Without a row there is no statement, and the server's date is the first day.
    OfxRun empty;
    const std::string emptyOfx = empty.write();
    EXPECT_EQ(values(emptyOfx, "DTSERVER"), Texts{"19040101120000[+0]"});
    EXPECT_TRUE(emptyOfx.ends_with("</SIGNONMSGSRSV1>\n</OFX>\n"));
}

TEST(OfxWriter, WritesOneStatementPerAccountWithCardsInTheirOwnMessageSet) {
    OfxRun run;
    run.add(3, 1, kTravel, 10.0);
    run.add(3, 2, kChecking, 20.0);
    run.add(3, 3, 0, 30.0);
    run.add(3, 4, 77, 40.0);  // a key that names no account
    run.add(3, 5, kChecking, 50.0);
    const std::string ofx = run.write();
    // Statements follow the first row of their account within their message set. Travel has the
    // earliest row but comes last, as the cards follow the banks. Checking's two rows share one
    // statement, so 50.00 stands before 30.00 in the amounts. The unfiled account and the unknown
    // key 77 are kept in the home currency.
    EXPECT_EQ(values(ofx, "ACCTID"), (Texts{"Checking", "Unfiled Account", "???", "Travel"}));
    EXPECT_EQ(values(ofx, "BANKID"), Texts(3, "ZYNEXPORT"));
    EXPECT_EQ(values(ofx, "CURDEF"), (Texts{"USD", "USD", "USD", "EUR"}));
    EXPECT_EQ(values(ofx, "ACCTTYPE"), Texts(3, "CHECKING"));
    EXPECT_EQ(values(ofx, "TRNAMT"), (Texts{"20.00", "50.00", "30.00", "40.00", "10.00"}));
    const std::size_t bank = ofx.find("<BANKMSGSRSV1>\n<STMTTRNRS>\n");
    const std::size_t cards = ofx.find("</BANKMSGSRSV1>\n<CREDITCARDMSGSRSV1>\n<CCSTMTTRNRS>\n");
    ASSERT_NE(bank, std::string::npos);
    ASSERT_NE(cards, std::string::npos);
    EXPECT_NE(ofx.find("<CCSTMTRS>\n<CURDEF>EUR\n<CCACCTFROM>\n<ACCTID>Travel\n</CCACCTFROM>\n"),
              std::string::npos);
    // A card is named by ACCTID alone, so no BANKID may appear once the card message set has
    // begun.
    EXPECT_EQ(ofx.find("<BANKID>", cards), std::string::npos);

    // The unfiled account typed as a card joins the cards, and so does an account key
    // that names no account: QIF files its rows under "???", which takes the unfiled
    // account's type.
    run.types = {QifAccountType::Bank, QifAccountType::CCard, QifAccountType::CCard};
    const std::string unfiledCard = run.write();
    EXPECT_EQ(values(unfiledCard, "ACCTID"),
              (Texts{"Checking", "Travel", "Unfiled Account", "???"}));
}

// As in QIF, where both accounts are one name: the first account of a name gives the
// type of every account that bears it.
TEST(OfxWriter, GivesTwoAccountsOfOneNameTheTypeOfTheFirst) {
    for (const QifAccountType first : {QifAccountType::Bank, QifAccountType::CCard}) {
        OfxRun run;
        run.db.accounts.push_back(test::makeAccount(3, "Card", kDollar));
        run.db.accounts.push_back(test::makeAccount(4, "Card", kDollar));
        const QifAccountType second =
            first == QifAccountType::CCard ? QifAccountType::Bank : QifAccountType::CCard;
        // The list holds Checking, Travel, the two accounts named Card and the unfiled account.
        // The two Cards get opposite types, and the loop tries both orders.
        run.types = {QifAccountType::Bank, QifAccountType::Bank, first, second,
                     QifAccountType::Bank};
        run.add(3, 1, 3, 1.0);
        run.add(3, 2, 4, 2.0);
        const std::string ofx = run.write();
        EXPECT_EQ(values(ofx, "ACCTID"), (Texts{"Card", "Card~2"}));
        // ACCTTYPE is written for bank statements only, so its count tells where the pair went:
        // none if the first Card is a credit card, two if it is a bank account, whatever the
        // second one says.
        EXPECT_EQ(values(ofx, "ACCTTYPE").size(), first == QifAccountType::CCard ? 0u : 2u);
    }
}

TEST(OfxWriter, GivesAccountKeysThatNameNoAccountTheSameIdInEveryExport) {
    OfxRun run;
    run.addBalance(78, 1.0);
    run.add(3, 1, 77, 1.0);
    run.add(3, 2, 78, 2.0);
    run.add(3, 3, 77, 3.0);
    EXPECT_EQ(values(run.write(), "ACCTID"), (Texts{"???~2", "???"}));
    EXPECT_EQ(values(run.write({1}), "ACCTID"), Texts{"???"});
    EXPECT_EQ(values(run.write({2}), "ACCTID"), Texts{"???~2"});
}

TEST(OfxWriter, CutsAccountIdsToTwentyTwoCharactersAndKeepsThemApart) {
    OfxRun run;
    // Accounts 1 and 2 are alike in their first 22 characters. The second is cut to 20 to make
    // room for "~2", which is exactly the name of account 6, so that one has to move on to "~3".
    run.db.accounts = {test::makeAccount(1, "Household Checking Account", kDollar),
                       test::makeAccount(2, "Household Checking Accounts", kDollar),
                       test::makeAccount(3, "Savings & <Loans>", kDollar),
                       test::makeAccount(4, "Savings & <Loans>", kDollar),
                       test::makeAccount(5, "  ", kDollar),
                       test::makeAccount(6, "Household Checking A~2", kDollar)};
    run.types.assign(7, QifAccountType::Bank);
    // The rows run from key 6 down to key 1, against the list order. The ids still follow the
    // list: account 1 gets the plain cut name although its row comes last. The limit of 22 counts
    // characters before escaping, so "Savings &amp; &lt;Loans&gt;" may be longer in the file.
    for (std::uint32_t key = 6; key >= 1; --key) run.add(3, 1, key, 1.0);
    EXPECT_EQ(
        values(run.write(), "ACCTID"),
        (Texts{"Household Checking A~3", "(no name)", "Savings &amp; &lt;Loans&gt;~2",
               "Savings &amp; &lt;Loans&gt;", "Household Checking A~2", "Household Checking Acc"}));
    // An account's id does not depend on which accounts the export holds.
    EXPECT_EQ(values(run.write({4}), "ACCTID"), Texts{"Household Checking A~2"});
}

TEST(OfxWriter, WritesTypeAmountAndIdOfEachTransaction) {
    OfxRun run;
    constexpr std::uint32_t kYenAccount = 3;
    run.db.accounts.push_back(test::makeAccount(kYenAccount, "Yen", kYen));
    run.types.assign(4, QifAccountType::Bank);
    run.types[1] = QifAccountType::CCard;

    Transaction& salary = run.add(3, 1, kChecking, 2500.0, "Acme");
    salary.uniqueId = 0x00AB12;
    salary.number = "1001";
    Transaction& lunch = run.add(3, 2, kChecking, 12.5, "Diner");
    lunch.isDebit = 1;
    lunch.uniqueId = 0x00AB12;  // a damaged file repeats an ID
    // A debit of -20 raises the account by 20, and the type follows the resulting sign: CREDIT,
    // not DEBIT.
    Transaction& refund = run.add(3, 3, kTravel, -20.0, "Refund");
    refund.isDebit = 1;
    // The unfiled account takes in 100, so Checking gives 100: its statement shows -100.00 with
    // "-T" added to the id, which keeps the two sides apart. The next two records name their own
    // account and an unknown key as the other side; neither is a transfer, so they stay plain
    // credits.
    run.add(3, 4, 0, 100.0, "To checking").transferAccountId = kChecking;
    run.add(3, 5, kChecking, 1.0, "Own account").transferAccountId = kChecking;
    run.add(3, 6, kChecking, 1.0, "Unknown transfer key").transferAccountId = 66;
    // An amount that is not a number is written as 0.00, and as no sign can be read from it the
    // record's debit flag decides the type.
    Transaction& broken = run.add(3, 7, kChecking, std::numeric_limits<double>::quiet_NaN(), "nan");
    broken.isDebit = 1;
    // Yen have no decimals, so 1850.4 is written as 1850.
    Transaction& yen = run.add(3, 8, kYenAccount, 1850.4, "Yen");
    yen.currencyId = kYen;
    // An opening balance and a transaction of one ID: the count runs on from the
    // opening balances into the transactions.
    run.addBalance(kChecking, 10.0).uniqueId = 0x00CC01;
    run.add(3, 9, kChecking, 2.0, "After its balance").uniqueId = 0x00CC01;
    run.settings.openingBalanceMonth = 2;
    run.settings.openingBalanceDay = 28;
    run.settings.openingBalanceYear = 2003;
    // The amounts are OFX's numbers whatever the user's decimal symbol.
    run.settings.decimalSymbol = ",";

    // The order is Checking, the unfiled account, Yen, and last Travel as the card. CHECKNUM
    // appears just for the salary, the one record with a number.
    EXPECT_EQ(transactions(run.write({}, true)),
              (Texts{"<TRNTYPE>CREDIT <DTPOSTED>20030228120000[+0] <TRNAMT>10.00 "
                     "<FITID>00CC01 <NAME>Opening Balance",
                     "<TRNTYPE>CREDIT <DTPOSTED>20030301120000[+0] <TRNAMT>2500.00 <FITID>00AB12 "
                     "<CHECKNUM>1001 <NAME>Acme",
                     "<TRNTYPE>DEBIT <DTPOSTED>20030302120000[+0] <TRNAMT>-12.50 <FITID>00AB12-2 "
                     "<NAME>Diner",
                     // The unfiled account's transfer, as Checking receives it.
                     "<TRNTYPE>XFER <DTPOSTED>20030304120000[+0] <TRNAMT>-100.00 "
                     "<FITID>00E004-T <NAME>To checking",
                     "<TRNTYPE>CREDIT <DTPOSTED>20030305120000[+0] <TRNAMT>1.00 <FITID>00E005 "
                     "<NAME>Own account",
                     "<TRNTYPE>CREDIT <DTPOSTED>20030306120000[+0] <TRNAMT>1.00 <FITID>00E006 "
                     "<NAME>Unknown transfer key",
                     "<TRNTYPE>DEBIT <DTPOSTED>20030307120000[+0] <TRNAMT>0.00 <FITID>00E007 "
                     "<NAME>nan",
                     "<TRNTYPE>CREDIT <DTPOSTED>20030309120000[+0] <TRNAMT>2.00 "
                     "<FITID>00CC01-2 <NAME>After its balance",
                     "<TRNTYPE>XFER <DTPOSTED>20030304120000[+0] <TRNAMT>100.00 <FITID>00E004 "
                     "<NAME>To checking",
                     "<TRNTYPE>CREDIT <DTPOSTED>20030308120000[+0] <TRNAMT>1850 <FITID>00E008 "
                     "<NAME>Yen",
                     // A debit of a negative amount adds to the account.
                     "<TRNTYPE>CREDIT <DTPOSTED>20030303120000[+0] <TRNAMT>20.00 <FITID>00E003 "
                     "<NAME>Refund"}));
}

TEST(OfxWriter, WritesTextsEscapedCutAndOnOneLine) {
    OfxRun run;
    // The carriage return and the line feed each become a blank, which is why the memo is expected
    // with two blanks between its words.
    run.add(3, 1, kChecking, 1.0, "Smith & Jones <Ltd> \"Q\"").memo = "two\r\nlines &";
    run.add(3, 2, kChecking, 1.0, "A forty character payee name for the cut");
    // An empty payee, like the blank one on the next record, yields no NAME element at all, so the
    // expected list has two names fewer than there are records.
    run.add(3, 3, kChecking, 1.0, "");
    run.add(3, 4, kChecking, 1.0, "   ").memo = " \r\n ";
    run.add(3, 5, kChecking, 1.0, "x").number = "1234567890ABCDEF";
    // The literal is split because "b" and "e" are hexadecimal digits and would be read as part of
    // the escape \x01. The tab in front and the \x7F at the end become blanks and are then
    // trimmed.
    run.add(3, 7, kChecking, 1.0,
            "\tTab\there\x01"
            "bell\x7F")
        .memo = "form\ffeed\x1B";
    Transaction& accented = run.add(3, 6, kChecking, 1.0);
    accented.payee = test::keptText("\xC3\xA9t\xC3\xA9 caf\xC3\xA9 " + std::string(40, 'x'));
    accented.memo = test::keptText(std::string(300, 'm'));

    // In Windows-1252 every byte is a character, in UTF-8 a letter may take several.
    const std::string ofx = run.write();
    // NAME holds 32 characters. The accented start takes 12 bytes, which leaves room for 20 x in
    // Windows-1252; in UTF-8 it counts as 9 characters and leaves 23, as the last check of this
    // test expects.
    EXPECT_EQ(values(ofx, "NAME"),
              (Texts{"Smith &amp; Jones &lt;Ltd&gt; \"Q\"", "A forty character payee name for", "x",
                     "Tab here bell", "\xC3\xA9t\xC3\xA9 caf\xC3\xA9 " + std::string(20, 'x')}));
    // Every control character is a blank, as line breaks are.
    EXPECT_EQ(values(ofx, "MEMO"), (Texts{"two  lines &amp;", "form feed", std::string(255, 'm')}));
    // CHECKNUM is cut to 12 characters, and the memo above to 255.
    EXPECT_EQ(values(ofx, "CHECKNUM"), Texts{"1234567890AB"});
    run.settings.textEncoding = TextEncoding::Utf8;
    EXPECT_EQ(values(run.write({6}), "NAME"),
              Texts{"\xC3\xA9t\xC3\xA9 caf\xC3\xA9 " + std::string(23, 'x')});
}

// Bytes Windows-1252 leaves undefined, and the C1 controls they become in UTF-8, make
// readers refuse the file or cut the text: they are blanks, as control characters are.
TEST(OfxWriter, WritesCharactersTheEncodingLacksAsBlanks) {
    struct Case {
        TextEncoding encoding;
        std::string payee;
        std::string expected;
    };
    // A replaced character at either end of the text is trimmed away like any other blank. The
    // no-break space, C2 A0, lies just past the C1 controls: it is kept, even at the end of the
    // text.
    const Case cases[] = {
        {TextEncoding::Windows1252,
         "a\x81"
         "b\x8D"
         "c\x8F"
         "d\x90"
         "e\x9D"
         "f",
         "a b c d e f"},
        {TextEncoding::Windows1252,
         "\x81"
         "edge\x9D",
         "edge"},
        // Defined neighbours stay: the euro sign, a dagger, a capital S with caron.
        {TextEncoding::Windows1252, "\x80\x86\x8A", "\x80\x86\x8A"},
        {TextEncoding::Utf8,
         "a\xC2\x81"
         "b\xC2\x9D"
         "c",
         "a b c"},
        {TextEncoding::Utf8,
         "\xC2\x90"
         "edge\xC2\x8F",
         "edge"},
        {TextEncoding::Utf8, "caf\xC3\xA9 \xE2\x82\xAC\xC2\xA0",
         "caf\xC3\xA9 \xE2\x82\xAC\xC2\xA0"},
    };
    for (const Case& c : cases) {
        OfxRun run;
        Transaction& record = run.add(3, 1, kChecking, 1.0);
        record.payee = test::keptText(c.payee);
        // The same text goes through payee and memo, so both elements are held to one rule.
        record.memo = test::keptText(c.payee);
        run.settings.textEncoding = c.encoding;
        const std::string ofx = run.write();
        EXPECT_EQ(values(ofx, "NAME"), Texts{c.expected}) << c.payee;
        EXPECT_EQ(values(ofx, "MEMO"), Texts{c.expected}) << c.payee;
    }
}

TEST(OfxWriter, CarriesTheOriginalCurrencyOfAForeignTransaction) {
    OfxRun run;
    // 12000 yen cost the euro account 95.42, so the amount is written as -95.42 and the rate as
    // 95.42 / 12000 = 0.00795167, euros for one yen.
    Transaction& sushi = run.add(3, 5, kTravel, 12000.0, "Sushi");
    sushi.currencyId = kYen;
    sushi.accountAmount = 95.42;
    sushi.isDebit = 1;
    // The code "d" is not three capitals, so CURSYM is XXX. The rate 40 / 4000000 = 0.00001 must
    // come out as plain digits, not with an exponent.
    run.db.currencies.push_back(test::makeCurrency(13, "d", true));
    Transaction& tiny = run.add(3, 6, kTravel, 4000000.0, "Tiny rate");
    tiny.currencyId = 13;
    tiny.accountAmount = 40.0;
    // A currency the list does not hold is not known to be another one.
    run.add(3, 7, kTravel, 5.0, "Unknown currency").currencyId = 99;
    // A rate that is not a positive number converts nothing.
    for (const double accountAmount : {-3.0, -0.0, std::numeric_limits<double>::infinity()}) {
        Transaction& odd = run.add(3, 8, kTravel, 6.0, "Odd rate");
        odd.currencyId = kYen;
        odd.accountAmount = accountAmount;
    }
    const std::string ofx = run.write();
    // The three odd records are written with their account amount: -3.00 stays, minus zero loses
    // its sign and infinity becomes 0.00. Neither they nor the unknown currency add a CURRATE or
    // CURSYM.
    EXPECT_EQ(values(ofx, "TRNAMT"), (Texts{"-95.42", "40.00", "5.00", "-3.00", "0.00", "0.00"}));
    EXPECT_EQ(values(ofx, "CURRATE"), (Texts{"0.00795167", "0.00001"}));
    EXPECT_EQ(values(ofx, "CURSYM"), (Texts{"JPY", "XXX"}));
}

TEST(OfxWriter, DatesEachStatementAndItsLedgerBalanceByItsLastExportedDay) {
    OfxRun run;
    run.addBalance(kChecking, 1000.0);
    run.addBalance(kTravel, 250.0).isDebit = 1;
    run.add(3, 20, kChecking, 100.0);             // exported
    run.add(3, 10, kChecking, 30.0).isDebit = 1;  // exported
    run.add(3, 15, kChecking, 5.0);               // filtered out, still in the balance
    run.add(3, 21, kChecking, 7.0);               // after the last exported day
    run.add(13, 1, kChecking, 9.0);               // no valid date: never counted
    run.add(2, 31, kTravel, 50.0).isDebit = 1;    // rolls over to 3 March
    run.add(3, 4, kTravel, std::numeric_limits<double>::infinity());  // not counted
    // The four picks leave out Checking's records of 15 March, 21 March and month 13. The opening
    // balances are not written either, but they count in the sums.
    const std::string ofx = run.write({0, 1, 5, 6});
    EXPECT_EQ(values(ofx, "DTSTART"), (Texts{"20030310120000[+0]", "20030303120000[+0]"}));
    EXPECT_EQ(values(ofx, "DTEND"), (Texts{"20030320120000[+0]", "20030304120000[+0]"}));
    EXPECT_EQ(values(ofx, "DTASOF"), (Texts{"20030320120000[+0]", "20030304120000[+0]"}));
    // Checking has 1000 + 100 - 30 + 5 = 1075 up to 20 March. Travel has -250 - 50 = -300: the
    // infinite amount adds nothing, though its day, 4 March, still ends the statement.
    EXPECT_EQ(values(ofx, "BALAMT"), (Texts{"1075.00", "-300.00"}));
    EXPECT_EQ(values(ofx, "DTSERVER"), Texts{"20030320120000[+0]"});
}

TEST(OfxWriter, SumsTheLedgerBalanceOfTheAmountsAsWritten) {
    OfxRun run;
    constexpr std::uint32_t kYenAccount = 3;
    run.db.accounts.push_back(test::makeAccount(kYenAccount, "Yen", kYen));
    run.types.assign(4, QifAccountType::Bank);
    // Three times 11.234 is 33.702, which would round to 33.70, while three written amounts of
    // 11.23 make 33.69. Likewise 1180.4 gives 3540 and not 3541. The records on the yen account
    // are in dollars, as add() leaves them, so it is the account's currency that decides the
    // decimals.
    for (int i = 0; i < 3; ++i) {
        run.add(3, 1, kChecking, 11.234).isDebit = 1;
        run.add(3, 1, kYenAccount, -1180.4);
    }
    const std::string ofx = run.write();
    EXPECT_EQ(values(ofx, "TRNAMT"),
              (Texts{"-11.23", "-11.23", "-11.23", "-1180", "-1180", "-1180"}));
    EXPECT_EQ(values(ofx, "BALAMT"), (Texts{"-33.69", "-3540"}));
}

TEST(OfxZone, WritesTheOffsetInHours) {
    // The offsets are in minutes. A whole number of hours has no decimals, any other has two: 5 *
    // 60 + 30 gives +5.50, and 20 minutes, a third of an hour, +0.33. Zero is written with a plus.
    const std::pair<std::int32_t, const char*> cases[] = {
        {13 * 60, "[+13]"},          {-11 * 60, "[-11]"},        {0, "[+0]"},
        {14 * 60, "[+14]"},          {-12 * 60, "[-12]"},        {5 * 60 + 30, "[+5.50]"},
        {-(9 * 60 + 30), "[-9.50]"}, {12 * 60 + 45, "[+12.75]"}, {20, "[+0.33]"},
    };
    for (const auto& [minutes, expected] : cases) {
        std::string text;
        appendOfxZone(text, {minutes});
        EXPECT_EQ(text, expected) << minutes;
    }
}

TEST(OfxWriter, DatesEachDayNoonInTheZoneOfThatDay) {
    OfxRun run;
    // Daylight saving time from October until 6 April, as in New Zealand.
    run.zone = [](const CalendarDate& date) {
        const bool summer = date.month >= 10 || date.month < 4 || (date.month == 4 && date.day < 6);
        return ZoneOffset{summer ? 13 * 60 : 12 * 60};
    };
    // One day lies in summer time and the other is the first day after it, 6 April, so a single
    // offset for the whole file would get one of them wrong. DTSERVER takes the offset of the last
    // day, +12.
    run.add(12, 31, kChecking, 1.0).year = 2002;
    run.add(4, 6, kChecking, 1.0);
    const std::string ofx = run.write();
    EXPECT_EQ(values(ofx, "DTPOSTED"), (Texts{"20021231120000[+13]", "20030406120000[+12]"}));
    EXPECT_EQ(values(ofx, "DTSERVER"), Texts{"20030406120000[+12]"});
}

TEST(OfxWriter, WritesOpeningBalancesAsTransactionsOnTheirExportDate) {
    OfxRun run;
    // The balance is always named "Opening Balance", whatever payee its record carries, and its
    // day comes from the settings, not from the record.
    run.addBalance(kChecking, 1000.0).payee = "ignored";
    run.add(3, 20, kChecking, 100.0);
    run.settings.openingBalanceMonth = 2;
    run.settings.openingBalanceDay = 28;
    run.settings.openingBalanceYear = 2003;
    std::string ofx = run.write({}, true);
    EXPECT_EQ(values(ofx, "NAME"), (Texts{"Opening Balance", "Shop"}));
    EXPECT_EQ(values(ofx, "DTPOSTED"), (Texts{"20030228120000[+0]", "20030320120000[+0]"}));
    EXPECT_EQ(values(ofx, "DTSTART"), Texts{"20030228120000[+0]"});
    EXPECT_EQ(values(ofx, "FITID"), (Texts{"00E001", "00E002"}));
    // The balance is both a written transaction and the start of the sum, and must count once:
    // 1000 + 100 = 1100.
    EXPECT_EQ(values(ofx, "BALAMT"), Texts{"1100.00"});

    // An opening-balance date that names no day is the first day of the calendar.
    run.settings.openingBalanceMonth = 13;
    ofx = run.write({}, true);
    EXPECT_EQ(values(ofx, "DTPOSTED"), (Texts{"19040101120000[+0]", "20030320120000[+0]"}));
}

TEST(OfxWriter, WritesATransferInBothAccountsStatementsWithEachOnesSign) {
    OfxRun run;
    run.addBalance(kChecking, 1000.0);
    run.addBalance(kTravel, 10.0);
    // 100 dollars paid to the card as 90 euros; 20 euros back, as 22 dollars.
    Transaction& paid = run.add(3, 10, kChecking, 90.0);
    paid.isDebit = 1;
    paid.currencyId = kEuro;
    paid.accountAmount = 100.0;
    paid.transferAccountId = kTravel;
    Transaction& back = run.add(3, 12, kTravel, 22.0);
    back.isDebit = 1;
    back.currencyId = kDollar;
    back.accountAmount = 20.0;
    back.transferAccountId = kChecking;
    run.add(3, 13, kTravel, 5.0).transferAccountId = kTravel;  // its own account: no transfer
    const std::string ofx = run.write({}, true);
    // Checking's statement, then the card's.
    EXPECT_EQ(values(ofx, "TRNTYPE"),
              (Texts{"CREDIT", "XFER", "XFER", "CREDIT", "XFER", "XFER", "CREDIT"}));
    EXPECT_EQ(values(ofx, "TRNAMT"),
              (Texts{"1000.00", "-100.00", "22.00", "10.00", "90.00", "-20.00", "5.00"}));
    // The "-T" marks the receiving side: 00E003-T stands in Travel's statement and 00E004-T in
    // Checking's.
    EXPECT_EQ(values(ofx, "FITID"),
              (Texts{"00E001", "00E003", "00E004-T", "00E002", "00E003-T", "00E004", "00E005"}));
    // Received sides count in the balance too: 1000 - 100 + 22 = 922 for Checking and 10 + 90 - 20
    // + 5 = 85 for Travel.
    EXPECT_EQ(values(ofx, "BALAMT"), (Texts{"922.00", "85.00"}));
}

}  // namespace
}  // namespace zyn
