// SQLite's own share of writing a GnuCash book: the rows of a book already written,
// held in memory, inserted into an empty book exactly as zynexport inserts them (the
// same pragmas, one transaction, 64 rows a statement, the indexes made afterwards).
// Only that part is timed, so its time is the least any writer of the same book through
// SQLite's statements can take, whatever builds the rows.
//
// Usage: zyn_gnucash_floor BOOK EMPTY_BOOK_TO_WRITE

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A full statement binds this many rows times the table's columns, and that product must stay
// within SQLite's limit on parameters.
constexpr std::size_t kRowsPerStatement = 64;

// User and system time of the whole process since it started, so only differences between two
// calls mean anything. For example, 1 s and 250,000 µs give 1,250 ms.
double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The type decides which member holds the value: integer for SQLITE_INTEGER, neither for
// SQLITE_NULL, and text for everything else, floating-point numbers included.
struct Value {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    std::string text;
};

struct Table {
    std::string name;
    std::string sql;
    int columns = 0;
    // Column c of row r is at r * columns + c, so the row count is the size divided by columns.
    std::vector<Value> values;  // row after row
};

struct Book {
    std::vector<Table> tables;
    std::vector<std::string> indexes;
};

bool execute(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "zyn_gnucash_floor: %s: %s\n", sql.c_str(), error);
    sqlite3_free(error);
    return false;
}

Book readBook(sqlite3* db) {
    Book book;
    sqlite3_stmt* statement = nullptr;
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no SQL text and are skipped;
    // they come back with their table. The order by rowid keeps the order of the schema entries.
    sqlite3_prepare_v2(db,
                       "SELECT type, name, sql FROM sqlite_master WHERE sql NOT NULL AND name "
                       "NOT LIKE 'sqlite_%' ORDER BY rowid",
                       -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto text = [statement](int column) {
            return std::string(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        };
        // Whatever is not a table lands in the second list, whose statements run after all rows
        // are in.
        if (text(0) == "table")
            book.tables.push_back({text(1), text(2), 0, {}});
        else
            book.indexes.push_back(text(2));
    }
    sqlite3_finalize(statement);
    for (Table& table : book.tables) {
        // The handle finalized above is reused for each table in turn.
        sqlite3_prepare_v2(db, ("SELECT * FROM " + table.name).c_str(), -1, &statement, nullptr);
        table.columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < table.columns; ++column) {
                Value value;
                value.type = sqlite3_column_type(statement, column);
                if (value.type == SQLITE_INTEGER)
                    value.integer = sqlite3_column_int64(statement, column);
                else if (value.type != SQLITE_NULL)
                    value.text =
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                table.values.push_back(std::move(value));
            }
        }
        sqlite3_finalize(statement);
    }
    return book;
}

// Builds one parameter group per row: 2 rows of 3 columns give "VALUES (?,?,?),(?,?,?)". The
// caller must finalize the statement.
sqlite3_stmt* insertStatement(sqlite3* db, const Table& table, std::size_t rows) {
    std::string sql = "INSERT INTO " + table.name + " VALUES ";
    for (std::size_t row = 0; row < rows; ++row) {
        sql += row == 0 ? "(" : ",(";
        for (int column = 0; column < table.columns; ++column) sql += column == 0 ? "?" : ",?";
        sql += ")";
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    return statement;
}

// The statement for 64 rows is prepared once and reused; a shorter remainder gets one of its own.
// 150 rows go in as 64, 64 and 22, with two statements prepared in all.
bool insertRows(sqlite3* db, const Table& table) {
    const auto columns = static_cast<std::size_t>(table.columns);
    const std::size_t rows = columns == 0 ? 0 : table.values.size() / columns;
    sqlite3_stmt* full = insertStatement(db, table, kRowsPerStatement);
    for (std::size_t done = 0; done < rows;) {
        const std::size_t count = std::min(kRowsPerStatement, rows - done);
        sqlite3_stmt* statement =
            count == kRowsPerStatement ? full : insertStatement(db, table, count);
        // SQLite numbers parameters from 1, while i walks the flat values of this batch: with 3
        // columns, the second batch starts at value 192 and parameter 1.
        int parameter = 1;
        for (std::size_t i = done * columns; i < (done + count) * columns; ++i, ++parameter) {
            // A reference, not a copy, because SQLITE_STATIC makes SQLite use the text where it
            // lies. It has to stay unchanged until the step below has run.
            const Value& value = table.values[i];
            if (value.type == SQLITE_INTEGER)
                sqlite3_bind_int64(statement, parameter, value.integer);
            else if (value.type == SQLITE_NULL)
                sqlite3_bind_null(statement, parameter);
            else
                sqlite3_bind_text(statement, parameter, value.text.data(),
                                  static_cast<int>(value.text.size()), SQLITE_STATIC);
        }
        const bool stepped = sqlite3_step(statement) == SQLITE_DONE;
        // The full statement must be reset before it can be bound again for the next batch.
        sqlite3_reset(statement);
        if (statement != full) sqlite3_finalize(statement);
        if (!stepped) {
            std::fprintf(stderr, "zyn_gnucash_floor: %s\n", sqlite3_errmsg(db));
            sqlite3_finalize(full);
            return false;
        }
        done += count;
    }
    sqlite3_finalize(full);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zyn_gnucash_floor BOOK EMPTY_BOOK_TO_WRITE\n");
        return 2;
    }
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(argv[1], &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "zyn_gnucash_floor: cannot open %s\n", argv[1]);
        return 1;
    }
    // All rows are in memory and the source is closed before the clocks start, so reading is not
    // part of the result.
    const Book book = readBook(source);
    sqlite3_close(source);
    // Removes an earlier output, so that the open below creates an empty database; otherwise
    // creating the tables would fail on existing ones.
    std::remove(argv[2]);

    const double start = processorMilliseconds();
    const auto wallStart = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    bool ok = true;
    // The order matters: the page size only applies before the database has content, and the
    // synchronous setting cannot be changed inside a transaction, so BEGIN comes last. After the
    // first failure, ok skips the remaining statements.
    for (const char* pragma :
         {"PRAGMA page_size=16384", "PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF",
          "PRAGMA locking_mode=EXCLUSIVE", "PRAGMA temp_store=MEMORY", "BEGIN"})
        ok = ok && execute(db, pragma);
    for (const Table& table : book.tables) ok = ok && execute(db, table.sql);
    const double rowsStart = processorMilliseconds();
    std::size_t rows = 0;
    for (const Table& table : book.tables) {
        ok = ok && insertRows(db, table);
        rows +=
            table.columns == 0 ? 0 : table.values.size() / static_cast<std::size_t>(table.columns);
    }
    // Building each index once over the finished rows spares updating it on every insert.
    const double indexesStart = processorMilliseconds();
    for (const std::string& index : book.indexes) ok = ok && execute(db, index);
    ok = ok && execute(db, "COMMIT");
    // Closing is inside the measured span, so its work counts with the indexes and the commit.
    sqlite3_close(db);
    const double end = processorMilliseconds();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count();
    if (!ok) return 1;
    std::printf(
        "%zu rows; processor time: rows %.1f ms, indexes and commit %.1f ms, "
        "SQLite in all %.1f ms; wall %.1f ms\n",
        rows, indexesStart - rowsStart, end - indexesStart, end - start, wall);
    return 0;
}
