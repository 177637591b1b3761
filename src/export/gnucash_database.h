#pragma once

// The GnuCash book's SQLite file as the book's writer fills it: statements and rows
// of tables, run in the order given on a thread of their own, so that the rows'
// values are made on the caller's thread while SQLite inserts the rows before them.
// Rows are gathered per table and inserted many to a statement (SQLite's work per
// statement, its cursors opened and closed, is then shared by the rows), a table's
// rows before any statement given after them. The first failure ends every later
// step and is kept. The connection is used by one thread at a time: the runner while
// it runs, the caller before it starts and after it ends.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zyn {

// A value of a row to insert; a text is copied when the row is taken.
struct RowValue {
    enum class Kind { Null, Integer, Text };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    std::string_view text;

    RowValue(std::nullptr_t) {}
    RowValue(std::int64_t number) : kind(Kind::Integer), integer(number) {}
    RowValue(int number) : kind(Kind::Integer), integer(number) {}
    RowValue(std::string_view value) : kind(Kind::Text), text(value) {}
    RowValue(const std::string& value) : kind(Kind::Text), text(value) {}
    RowValue(const char* value) : kind(Kind::Text), text(value) {}
};

class GnuCashDatabase {
  public:
    explicit GnuCashDatabase(const std::string& path);
    ~GnuCashDatabase();
    GnuCashDatabase(const GnuCashDatabase&) = delete;
    GnuCashDatabase& operator=(const GnuCashDatabase&) = delete;

    // False once a step failed; the steps given after it are not run.
    bool ok() const;

    void execute(std::string_view sql);

    // The rows of a table: HEAD "INSERT INTO table VALUES", ROW one row's values with
    // a "?" for each value insert() gives. The table's number for insert().
    std::size_t prepareRows(std::string_view head, std::string_view row);
    void insert(std::size_t table, std::initializer_list<RowValue> values);

    // Ends the writing: runs what is left, then closes the file.
    void close();

    // Why the first failed step failed: the system's reason where it gave one.
    std::string reason() const;

  private:
    // A parameter's value held until its statement runs; the text's storage is reused.
    struct HeldValue {
        RowValue::Kind kind = RowValue::Kind::Null;
        std::int64_t integer = 0;
        std::string text;
    };
    // What the runner does next: a statement, a table's statement to prepare, or
    // that many rows of a table with their values.
    struct Step {
        enum class Kind { Execute, Prepare, Rows, Stop };
        Kind kind = Kind::Execute;
        std::string sql;  // Execute; Prepare: the head
        std::string row;  // Prepare
        std::size_t table = 0;
        std::size_t rows = 0;
        std::vector<HeldValue> values;  // Rows: row after row
    };
    // A table as the runner inserts it.
    struct Table {
        std::string head;
        std::string row;
        std::size_t columns = 0;
        sqlite3_stmt* full = nullptr;  // for a full batch of rows
    };
    // A table's rows as the caller gathers them.
    struct Gathering {
        std::size_t columns = 0;
        std::size_t rows = 0;
        std::vector<HeldValue> values;
    };

    static Step stopStep();
    void give(Step step);
    void send(std::size_t table);
    void sendAll();
    std::vector<HeldValue> emptyValues(std::size_t count);

    void run();
    void runStep(Step& step);
    void insertRows(Step& step);
    sqlite3_stmt* statementFor(const Table& table, std::size_t rows);
    void noteFailure();
    bool running() const;

    // The caller's.
    std::vector<Gathering> gathering_;
    std::thread runner_;

    // Shared, under the lock.
    mutable std::mutex lock_;
    std::condition_variable runnerWakes_;
    std::condition_variable callerWakes_;
    std::deque<Step> steps_;
    std::vector<std::vector<HeldValue>> spare_;  // values' room given back by the runner
    std::atomic<bool> failed_ = false;

    // The runner's while it runs.
    sqlite3* db_ = nullptr;
    int status_ = 0;
    std::string reason_;
    std::vector<Table> tables_;
};

}  // namespace zyn
