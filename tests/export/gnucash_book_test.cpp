/*
 * Writes GnuCash books as SQLite files and reads them back with SQL to check their contents. A
 * WrittenBook holds a temporary folder, the path and the result; writePayments() fills it from the
 * payments() records, and a Reader turns the rows into text. The Reader swaps GUIDs for labels, so
 * that random values can stand in an expected table. Two tests also use an empty book kept with
 * the sources, found through ZYN_SOURCE_DIR.
 */
#include "export/gnucash_book.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "export/books.h"
#include "export/currency_choice.h"
#include "support/export_fixture.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

using test::kChecking;
using test::kDollar;
using test::kFood;
using test::kTravel;

// A folder of the test's own, removed at its end.
class Folder {
  public:
    Folder() {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Keeps two folders of one test apart, as when a test writes a first and a second book.
        static int count = 0;
        path_ = fs::temp_directory_path() / ("zyn-gnucash-" + name + "-" + std::to_string(++count));
        // The count starts again in each process, so a run that broke off may have left a folder
        // of this name with old files in it.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

// The rows of an SQL query, each a line of its cells joined by "|"; a cell of 32
// lowercase hexadecimal digits (a GUID) becomes G1, G2... in the order first seen.
class Reader {
  public:
    explicit Reader(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Reader() { sqlite3_close(db_); }

    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> lines;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return {"cannot read: " + std::string(sqlite3_errmsg(db_))};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string line;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (column > 0) line.push_back('|');
                // SQLite gives a null pointer for an SQL NULL, while an empty text gives an empty
                // cell, so the two stay apart in the lines.
                const unsigned char* text = sqlite3_column_text(statement, column);
                line += text == nullptr ? "NULL" : label(reinterpret_cast<const char*>(text));
            }
            lines.push_back(line);
        }
        // Must come before the connection is closed: sqlite3_close refuses while a statement is
        // open.
        sqlite3_finalize(statement);
        return lines;
    }

    const std::set<std::string>& guids() const { return guids_; }

  private:
    std::string label(const std::string& cell) {
        if (cell.size() != 32 || cell.find_first_not_of("0123456789abcdef") != std::string::npos)
            return cell;
        guids_.insert(cell);
        // emplace leaves a known GUID its first label, also in a later query. This makes
        // references between tables checkable: the G2 of the books row is the G2 of the root
        // account.
        const auto [found, added] = labels_.emplace(cell, "G" + std::to_string(labels_.size() + 1));
        return found->second;
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, std::string> labels_;
    std::set<std::string> guids_;
};

// Every row the book holds, table by table.
std::vector<std::string> dump(Reader& reader) {
    std::vector<std::string> lines;
    // The order of the tables settles the numbering, because labels are given as GUIDs are met;
    // moving a table would renumber the expected lines. The versions table is compared in a test
    // of its own.
    for (const char* table :
         {"books", "commodities", "accounts", "transactions", "splits", "slots", "gnclock"}) {
        for (const std::string& row :
             reader.rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid"))
            lines.push_back(std::string(table) + ": " + row);
    }
    return lines;
}

// Checking in dollars pays 90 of a currency the list lacks (100 dollars) to the euro
// card, then buys food; an opening balance of 500.
TransactionDatabase payments() {
    TransactionDatabase transDb;
    test::addRecords(transDb, {test::makeOpeningBalance(kChecking, 500)});
    Transaction paid = test::makeTransaction(3, 10, 2003, kChecking, 90);
    paid.isDebit = 1;
    paid.currencyId = 99;
    paid.accountAmount = 100;
    paid.transferAccountId = kTravel;
    paid.payee = "Card payment";
    paid.number = "7";
    paid.isCleared = 1;
    Transaction food = test::makeTransaction(3, 11, 2003, kChecking, 12.5);
    food.isDebit = 1;
    food.currencyId = kDollar;
    food.categoryId = kFood;
    food.payee = "Caf\xE9";
    food.memo = "lunch\nout";
    // Gives the split the state "y" and a reconcile date; the cleared payment gets "c" and no
    // date.
    food.isReconciled = 1;
    test::addRecords(transDb, {paid, food});
    return transDb;
}

struct WrittenBook {
    Folder folder;
    // Needs the folder, and members are initialised in the order declared, so it has to stand
    // after it.
    std::string path = folder.file("book.gnucash");
    GnuCashWrite written;
};

void writePayments(WrittenBook& book) {
    const ListDatabase db = test::smallListDatabase();
    const TransactionDatabase transDb = payments();
    ExportSettings settings;
    settings.exportOpeningBalance = true;
    settings.openingBalanceMonth = 3;
    settings.openingBalanceDay = 9;
    settings.openingBalanceYear = 2003;
    // One type per account, in list order: Checking becomes BANK under Assets, Travel CREDIT under
    // Liabilities.
    const std::vector<QifAccountType> types = {QifAccountType::Bank, QifAccountType::CCard};
    const Books books = buildBooks(db, transDb, settings, types);
    book.written = writeGnuCashBook(book.path, books, homeCurrency(db), TextEncoding::Windows1252);
}

TEST(GnuCashBook, HoldsEachRecordAsOneTransactionWithASplitPerAccount) {
    WrittenBook book;
    writePayments(book);
    ASSERT_TRUE(book.written.ok) << book.written.reason;
    // Declared after the book, so it is destroyed first and closes the file before the folder is
    // removed.
    Reader reader(book.path);
    const std::vector<std::string> expected = {
        "books: G1|G2|G3",
        "commodities: G4|CURRENCY|USD|US Dollar|840|100|1|currency|",
        "commodities: G5|CURRENCY|EUR|Euro|978|100|1|currency|",
        "commodities: G6|NONISO|???|???||100|0|NULL|",
        "accounts: G2|Root Account|ROOT|NULL|0|0|NULL|||0|0",
        "accounts: G7|Assets|ASSET|G4|100|0|G2|||0|1",
        "accounts: G8|Liabilities|LIABILITY|G4|100|0|G2|||0|1",
        "accounts: G9|Income|INCOME|G4|100|0|G2|||0|1",
        "accounts: G10|Expenses|EXPENSE|G4|100|0|G2|||0|1",
        "accounts: G11|Equity|EQUITY|G4|100|0|G2|||0|1",
        "accounts: G12|Checking|BANK|G4|100|0|G7|||0|0",
        "accounts: G13|Travel|CREDIT|G5|100|0|G8|||0|0",
        "accounts: G14|Food|EXPENSE|G4|100|0|G10|||0|0",
        "accounts: G15|Opening Balances|EQUITY|G4|100|0|G11|||0|0",
        "accounts: G16|???|CREDIT|G6|100|0|G13|||0|0",
        "transactions: G17|G4||2003-03-09 10:59:00|2003-03-09 10:59:00|Opening Balance",
        "transactions: G18|G4|7|2003-03-10 10:59:00|2003-03-10 10:59:00|Card payment",
        "transactions: G19|G4||2003-03-11 10:59:00|2003-03-11 10:59:00|Caf\xC3\xA9",
        "splits: G20|G17|G12|||n|NULL|50000|100|50000|100|NULL",
        "splits: G21|G18|G12|||c|NULL|-10000|100|-10000|100|NULL",
        "splits: G22|G19|G12|||y|2003-03-11 10:59:00|-1250|100|-1250|100|NULL",
        "splits: G23|G19|G14|||n|NULL|1250|100|1250|100|NULL",
        "splits: G24|G17|G15|||n|NULL|-50000|100|-50000|100|NULL",
        "splits: G25|G18|G16|||n|NULL|10000|100|9000|100|NULL",
        "slots: 1|G17|date-posted|10|0|NULL|0.0|NULL|NULL|0|1|20030309",
        "slots: 2|G18|date-posted|10|0|NULL|0.0|NULL|NULL|0|1|20030310",
        "slots: 3|G18|notes|4|0|transfer between currencies: Travel receives ???, not "
        "EUR|0.0|NULL|NULL|0|1|NULL",
        "slots: 4|G19|date-posted|10|0|NULL|0.0|NULL|NULL|0|1|20030311",
        "slots: 5|G19|notes|4|0|lunch out|0.0|NULL|NULL|0|1|NULL",
    };
    EXPECT_EQ(dump(reader), expected);
}

TEST(GnuCashBook, HasTheTablesIndexesAndVersionsOfTheBookGnuCashMakes) {
    WrittenBook book;
    writePayments(book);
    ASSERT_TRUE(book.written.ok) << book.written.reason;
    const char* source = std::getenv("ZYN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    Reader ours(book.path);
    Reader gnucash(std::string(source) + "/tests/export/gnucash/empty.gnucash");
    for (const char* sql : {"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name",
                            "SELECT * FROM versions ORDER BY table_name"}) {
        const std::vector<std::string> theirs = gnucash.rows(sql);
        // If a query failed in the same way on both files, each would give the same single error
        // line and the comparison would pass; the count rules that out.
        EXPECT_GT(theirs.size(), 20U);
        EXPECT_EQ(ours.rows(sql), theirs) << sql;
    }
}

TEST(GnuCashBook, IsTheSameForTheSameBooksSaveItsRandomGuids) {
    WrittenBook first;
    WrittenBook second;
    writePayments(first);
    writePayments(second);
    ASSERT_TRUE(first.written.ok && second.written.ok);
    Reader one(first.path);
    Reader two(second.path);
    // The dumps must come before guids(), which knows only the GUIDs read so far.
    EXPECT_EQ(dump(one), dump(two));
    EXPECT_EQ(one.guids().size(), 25U);
    for (const std::string& guid : one.guids()) EXPECT_FALSE(two.guids().contains(guid)) << guid;
}

TEST(GnuCashBook, GivesEachCurrencyGnuCashsCommodityAndFraction) {
    const struct {
        const char* code;
        bool decimals;
        const char* commodity;  // namespace|mnemonic|fraction
        const char* scu;        // the account's: commodity_scu|non_std_scu
    } cases[] = {
        {"USD", true, "CURRENCY|USD|100", "100|0"},
        {"JPY", false, "CURRENCY|JPY|1", "1|0"},
        // The handheld writes hundredths: the account keeps them.
        {"JPY", true, "CURRENCY|JPY|1", "100|1"},
        {"KWD", true, "CURRENCY|KWD|1000", "1000|0"},
        {"usd", true, "NONISO|usd|100", "100|0"},
        {"PTS", false, "NONISO|PTS|1", "1|0"},
        {"", true, "CURRENCY|XXX|1000000", "1000000|0"},
    };
    // An account's unit is the finer of its commodity's fraction and the hundredths of a currency
    // with decimals. Yen with decimals needs 100 where the commodity has 1, so non_std_scu is 1;
    // for KWD the 1000 already covers hundredths and the flag stays 0. Lowercase "usd" is not
    // taken for the ISO code and becomes NONISO.
    for (const auto& c : cases) {
        ListDatabase db;
        db.currencies.push_back(test::makeCurrency(kDollar, "USD", true, true));
        db.currencies.push_back(test::makeCurrency(7, c.code, c.decimals));
        db.accounts.push_back(test::makeAccount(kChecking, "Money", 7));
        const Books books = buildBooks(db, {}, {}, {});
        WrittenBook book;
        book.written = writeGnuCashBook(book.path, books, homeCurrency(db), TextEncoding::Utf8);
        ASSERT_TRUE(book.written.ok) << book.written.reason;
        Reader reader(book.path);
        EXPECT_EQ(reader.rows("SELECT c.namespace, c.mnemonic, c.fraction FROM accounts a JOIN "
                              "commodities c ON a.commodity_guid = c.guid WHERE a.name = 'Money'"),
                  std::vector<std::string>{c.commodity})
            << c.code;
        EXPECT_EQ(reader.rows("SELECT commodity_scu, non_std_scu FROM accounts WHERE name = "
                              "'Money'"),
                  std::vector<std::string>{c.scu})
            << c.code;
    }
}

TEST(GnuCashBook, TellsWhyAFileCannotBeWritten) {
    Folder folder;
    // The folder "missing" does not exist, so no file can be created at this path.
    const GnuCashWrite written = writeGnuCashBook(folder.file("missing/book.gnucash"), {},
                                                  test::makeCurrency(1, "USD"), TextEncoding::Utf8);
    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.reason.empty());
}

TEST(GnuCashLock, NamesWhoHoldsABookOpen) {
    Folder folder;
    const char* source = std::getenv("ZYN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string empty = std::string(source) + "/tests/export/gnucash/empty.gnucash";
    const std::string locked = folder.file("locked.gnucash");
    // Works on a copy, so that the book kept with the sources never gets a lock row.
    fs::copy_file(empty, locked);
    sqlite3* db = nullptr;
    sqlite3_open(locked.c_str(), &db);
    // A row in gnclock is the lock; its host name and process number come back as "desk, process
    // 4242".
    sqlite3_exec(db, "INSERT INTO gnclock VALUES('desk', 4242)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string text = folder.file("text.gnucash");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is looked at.
    std::ofstream(text) << "not a database\n";

    const struct {
        std::string path;
        std::optional<std::string> holder;
    } cases[] = {
        {locked, "desk, process 4242"},
        {empty, std::nullopt},
        {text, std::nullopt},
        {folder.file("none.gnucash"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(gnucashLockHolder(c.path), c.holder) << c.path;
    // Asking for the holder must not create the file, as sqlite3_open would do by default.
    EXPECT_FALSE(fs::exists(folder.file("none.gnucash")));
}

}  // namespace
}  // namespace zyn
