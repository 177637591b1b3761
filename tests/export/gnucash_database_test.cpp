/*
 * Checks that rows handed to a GnuCashDatabase reach the SQLite file in order, and that a failed
 * statement stops the ones after it. Both tests fill a database inside a block, close it, then
 * read the file back through a separate read-only SQLite connection, so they compare what was
 * stored. The inner block matters: the writer is gone before the file is read and removed.
 */
#include "export/gnucash_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zyn {
namespace {

namespace fs = std::filesystem;

// The test's name is part of the file name, so the two tests never share a file. A file left by a
// run that stopped at a failed ASSERT goes first, as its tables would make CREATE TABLE fail.
std::string freshPath() {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path path = fs::temp_directory_path() / ("zyn-gnucash-database-" + name + ".db");
    fs::remove(path);
    return path.string();
}

// Each row of the query, its cells joined by "|".
std::vector<std::string> rows(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> lines;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        // An SQL error becomes a line of the answer, so the comparison fails and shows SQLite's
        // message.
        lines.push_back(std::string("cannot read: ") + sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string line;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (column > 0) line.push_back('|');
                const unsigned char* text = sqlite3_column_text(statement, column);
                // SQLite gives a null pointer for an SQL NULL; an empty text stays an empty cell.
                line += text == nullptr ? "NULL" : reinterpret_cast<const char*>(text);
            }
            lines.push_back(line);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return lines;
}

// Texts of every length up to a few dozen, so that the values' reused room grows and
// shrinks from statement to statement.
std::string textOf(std::int64_t n) {
    // n must not be negative. For example, 36 gives 36 times 'k' and 37 an empty text again.
    return std::string(static_cast<std::size_t>(n % 37), static_cast<char>('a' + n % 26));
}

TEST(GnuCashDatabase, InsertsEveryRowInOrderBeforeTheStatementsGivenAfterThem) {
    const std::string path = freshPath();
    constexpr std::int64_t kRows = 5000;  // many statements, more than wait at once
    {
        GnuCashDatabase db(path);
        db.execute("BEGIN");
        db.execute("CREATE TABLE numbers(n integer, text text, absent text)");
        db.execute("CREATE TABLE halves(n integer)");
        const std::size_t numbers = db.prepareRows("INSERT INTO numbers VALUES", "(?, ?, ?)");
        const std::size_t halves = db.prepareRows("INSERT INTO halves VALUES", "(?)");
        for (std::int64_t n = 0; n < kRows; ++n) {
            db.insert(numbers, {n, textOf(n), nullptr});
            if (n % 2 == 0) db.insert(halves, {n});
        }
        // This statement counts rows inside the database, so rows still waiting in either table
        // would show up as a count below 5000 or 2500.
        db.execute(
            "CREATE TABLE counted AS SELECT (SELECT count(*) FROM numbers) AS numbers, "
            "(SELECT count(*) FROM halves) AS halves");
        db.execute("COMMIT");
        db.close();
        ASSERT_TRUE(db.ok()) << db.reason();
    }
    std::vector<std::string> expected;
    for (std::int64_t n = 0; n < kRows; ++n)
        expected.push_back(std::to_string(n) + "|" + textOf(n) + "|NULL");
    EXPECT_EQ(rows(path, "SELECT * FROM numbers ORDER BY rowid"), expected);
    EXPECT_EQ(rows(path, "SELECT * FROM counted"), std::vector<std::string>{"5000|2500"});
    fs::remove(path);
}

TEST(GnuCashDatabase, RunsNothingAfterTheFirstFailureAndTellsWhy) {
    const std::string path = freshPath();
    {
        GnuCashDatabase db(path);
        db.execute("CREATE TABLE keys(n integer PRIMARY KEY)");
        const std::size_t keys = db.prepareRows("INSERT INTO keys VALUES", "(?)");
        // The second statement's rows hold a key twice.
        for (std::int64_t n = 0; n < 300; ++n) db.insert(keys, {n == 100 ? 99 : n});
        db.execute("CREATE TABLE later(n integer)");
        db.close();
        EXPECT_FALSE(db.ok());
        EXPECT_NE(db.reason().find("UNIQUE"), std::string::npos) << db.reason();
    }
    // Without a BEGIN the first statement, keys 0 to 63, is stored by itself. The second holds 99
    // twice, for n = 99 and n = 100, so SQLite undoes all of it, and 64 rows remain.
    EXPECT_EQ(rows(path, "SELECT count(*) FROM keys"), std::vector<std::string>{"64"});
    EXPECT_EQ(rows(path, "SELECT name FROM sqlite_master WHERE name = 'later'"),
              std::vector<std::string>{});
    fs::remove(path);
}

}  // namespace
}  // namespace zyn
