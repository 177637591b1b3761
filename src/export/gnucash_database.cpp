#include "export/gnucash_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "export/replacing_file.h"

namespace zyn {

namespace {

// Rows per statement: beyond a few dozen the statements' own cost no longer shows.
constexpr std::size_t kRowsPerStatement = 64;

// Steps waiting for the runner at most: enough to keep it busy while the caller makes
// the next rows, few enough that their room stays in the processor's caches (64 waiting
// cost a thousand more first touches of pages and 3 MB more). Each thread is woken for
// a few steps at a time, not one: a woken thread may wait long for a processor.
constexpr std::size_t kWaitingSteps = 8;
constexpr std::size_t kRunnerWoken = 2;  // the runner, once this many wait
constexpr std::size_t kCallerWoken = 4;  // the caller, once no more than this many

}  // namespace

GnuCashDatabase::Step GnuCashDatabase::stopStep() {
    Step step;
    step.kind = Step::Kind::Stop;
    return step;
}

GnuCashDatabase::GnuCashDatabase(const std::string& path) {
    // The connection is used by one thread at a time.
    status_ =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    noteFailure();
    // Where no thread can be made, the caller runs each step as it gives it.
    try {
        runner_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
    }
}

GnuCashDatabase::~GnuCashDatabase() {
    if (runner_.joinable()) {
        give(stopStep());
        runner_.join();
    }
    for (Table& table : tables_) sqlite3_finalize(table.full);
    sqlite3_close(db_);
}

bool GnuCashDatabase::ok() const {
    return !failed_;
}

bool GnuCashDatabase::running() const {
    return status_ == SQLITE_OK || status_ == SQLITE_DONE;
}

void GnuCashDatabase::execute(std::string_view sql) {
    sendAll();
    Step step;
    step.sql = sql;
    give(std::move(step));
}

std::size_t GnuCashDatabase::prepareRows(std::string_view head, std::string_view row) {
    Gathering& table = gathering_.emplace_back();
    table.columns = static_cast<std::size_t>(std::count(row.begin(), row.end(), '?'));
    table.values = emptyValues(table.columns * kRowsPerStatement);
    Step step;
    step.kind = Step::Kind::Prepare;
    step.sql = head;
    step.row = row;
    give(std::move(step));
    return gathering_.size() - 1;
}

void GnuCashDatabase::insert(std::size_t which, std::initializer_list<RowValue> values) {
    Gathering& table = gathering_[which];
    HeldValue* held = &table.values[table.rows * table.columns];
    for (const RowValue& value : values) {
        held->kind = value.kind;
        held->integer = value.integer;
        if (value.kind == RowValue::Kind::Text) held->text.assign(value.text);
        ++held;
    }
    if (++table.rows == kRowsPerStatement) send(which);
}

void GnuCashDatabase::close() {
    sendAll();
    if (runner_.joinable()) {
        give(stopStep());
        runner_.join();
    }
    for (Table& table : tables_) {
        sqlite3_finalize(table.full);
        table.full = nullptr;
    }
    const int closed = sqlite3_close(db_);
    if (closed != SQLITE_OK && running()) {
        status_ = closed;
        reason_ = sqlite3_errstr(closed);
    }
    db_ = nullptr;
}

std::string GnuCashDatabase::reason() const {
    return reason_.empty() ? std::string(sqlite3_errstr(status_)) : reason_;
}

void GnuCashDatabase::give(Step step) {
    if (!runner_.joinable()) {
        runStep(step);
        if (step.kind == Step::Kind::Rows) spare_.push_back(std::move(step.values));
        return;
    }
    std::unique_lock<std::mutex> held(lock_);
    callerWakes_.wait(held, [this] { return steps_.size() < kWaitingSteps; });
    const bool urgent = step.kind != Step::Kind::Rows && step.kind != Step::Kind::Prepare;
    steps_.push_back(std::move(step));
    if (urgent || steps_.size() >= kRunnerWoken) runnerWakes_.notify_one();
}

// Hands the rows gathered to the runner, with new room for the next.
void GnuCashDatabase::send(std::size_t which) {
    Gathering& table = gathering_[which];
    if (table.rows == 0) return;
    Step step;
    step.kind = Step::Kind::Rows;
    step.table = which;
    step.rows = table.rows;
    step.values = std::exchange(table.values, emptyValues(table.columns * kRowsPerStatement));
    table.rows = 0;
    give(std::move(step));
}

void GnuCashDatabase::sendAll() {
    for (std::size_t which = 0; which < gathering_.size(); ++which) send(which);
}

std::vector<GnuCashDatabase::HeldValue> GnuCashDatabase::emptyValues(std::size_t count) {
    std::vector<HeldValue> values;
    {
        const std::lock_guard<std::mutex> held(lock_);
        if (!spare_.empty()) {
            values = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    values.resize(count);
    return values;
}

void GnuCashDatabase::run() {
    for (;;) {
        Step step;
        {
            std::unique_lock<std::mutex> held(lock_);
            runnerWakes_.wait(held, [this] { return !steps_.empty(); });
            step = std::move(steps_.front());
            steps_.pop_front();
            if (steps_.size() == kCallerWoken) callerWakes_.notify_one();
        }
        if (step.kind == Step::Kind::Stop) return;
        runStep(step);
        if (step.kind == Step::Kind::Rows) {
            const std::lock_guard<std::mutex> held(lock_);
            spare_.push_back(std::move(step.values));
        }
    }
}

void GnuCashDatabase::runStep(Step& step) {
    switch (step.kind) {
        case Step::Kind::Execute:
            if (!running()) return;
            status_ = sqlite3_exec(db_, step.sql.c_str(), nullptr, nullptr, nullptr);
            noteFailure();
            return;
        case Step::Kind::Prepare: {
            Table& table = tables_.emplace_back();
            table.head = std::move(step.sql);
            table.row = std::move(step.row);
            table.columns =
                static_cast<std::size_t>(std::count(table.row.begin(), table.row.end(), '?'));
            table.full = statementFor(table, kRowsPerStatement);
            return;
        }
        case Step::Kind::Rows:
            insertRows(step);
            return;
        case Step::Kind::Stop:
            return;
    }
}

// A statement inserting that many rows of the table.
sqlite3_stmt* GnuCashDatabase::statementFor(const Table& table, std::size_t rows) {
    sqlite3_stmt* statement = nullptr;
    if (!running()) return statement;
    std::string sql = table.head;
    for (std::size_t row = 0; row < rows; ++row) {
        if (row > 0) sql.push_back(',');
        sql += table.row;
    }
    status_ =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    noteFailure();
    return statement;
}

// A full batch with the table's statement prepared once, the last few rows with one of
// their own.
void GnuCashDatabase::insertRows(Step& step) {
    if (!running()) return;
    Table& table = tables_[step.table];
    sqlite3_stmt* statement =
        step.rows == kRowsPerStatement ? table.full : statementFor(table, step.rows);
    if (statement == nullptr) return;
    for (std::size_t i = 0; i < step.rows * table.columns && running(); ++i) {
        const HeldValue& value = step.values[i];
        const int parameter = static_cast<int>(i + 1);
        if (value.kind == RowValue::Kind::Integer)
            status_ = sqlite3_bind_int64(statement, parameter, value.integer);
        else if (value.kind == RowValue::Kind::Text)
            status_ = sqlite3_bind_text(statement, parameter, value.text.data(),
                                        static_cast<int>(value.text.size()), SQLITE_STATIC);
        else
            status_ = sqlite3_bind_null(statement, parameter);
    }
    if (running()) status_ = sqlite3_step(statement);
    noteFailure();
    if (statement == table.full)
        sqlite3_reset(statement);
    else
        sqlite3_finalize(statement);
}

void GnuCashDatabase::noteFailure() {
    if (running() || !reason_.empty()) return;
    // The system's reason names the fault ("File too large"); SQLite's the step. The
    // file's own last error is kept by SQLite; the connection's is the C library's
    // errno when SQLite asked, which a later call may have changed.
    int error = 0;
    if (db_ != nullptr) {
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
        if (error == 0) error = sqlite3_system_errno(db_);
    }
    reason_ = error != 0
                  ? systemErrorText(error)
                  : std::string(db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(status_));
    failed_ = true;
}

}  // namespace zyn
