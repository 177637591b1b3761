#include "export/gnucash_book.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <random>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "export/gnucash_currencies.h"
#include "export/gnucash_schema.h"
#include "export/journal_texts.h"
#include "export/replacing_file.h"

namespace zyn {

bool gnucashBooksWritten() {
    return true;
}

namespace {

// GnuCash's slot types (KvpValue::Type) of the slots written.
constexpr std::int64_t kSlotString = 4;
constexpr std::int64_t kSlotDate = 10;

using Guid = std::array<char, 32>;
using GuidBits = std::pair<std::uint64_t, std::uint64_t>;  // the high half first

// GUIDs as GnuCash makes them: 128 random bits as 32 lowercase hexadecimal digits.
// The generator is seeded from the system's random source; GUIDs need to be unique,
// not secret.
class GuidSource {
  public:
    GuidSource() {
        std::random_device device;
        std::seed_seq seeds{device(), device(), device(), device(),
                            device(), device(), device(), device()};
        engine_.seed(seeds);
    }

    std::string next() {
        const Guid guid = text(draw());
        return std::string(guid.data(), guid.size());
    }

    // As many GUIDs, in ascending order: a table's rows written in the order of their
    // primary key go into its index at its end, not all over it. Kept as bits, half
    // the size of their texts, for the many.
    std::vector<GuidBits> ascendingBits(std::size_t count) {
        std::vector<GuidBits> drawn(count);
        for (GuidBits& bits : drawn) bits = draw();
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    }
    std::vector<Guid> ascending(std::size_t count) {
        const std::vector<GuidBits> drawn = ascendingBits(count);
        std::vector<Guid> guids(count);
        for (std::size_t i = 0; i < count; ++i) guids[i] = text(drawn[i]);
        return guids;
    }

    // The digits from the most significant down, so that texts sort as their bits do.
    static Guid text(const GuidBits& bits) {
        Guid guid{};
        for (std::size_t half = 0; half < 2; ++half) {
            const std::uint64_t value = half == 0 ? bits.first : bits.second;
            for (std::size_t digit = 0; digit < 16; ++digit)
                guid[half * 16 + digit] = "0123456789abcdef"[(value >> (60 - 4 * digit)) & 15];
        }
        return guid;
    }

  private:
    GuidBits draw() {
        const std::uint64_t high = engine_();
        return {high, engine_()};
    }

    std::mt19937_64 engine_;
};

// A value of a row to insert; a text is copied when the row is taken.
struct Value {
    enum class Kind { Null, Integer, Text };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    std::string_view text;

    Value(std::nullptr_t) {}
    Value(std::int64_t number) : kind(Kind::Integer), integer(number) {}
    Value(int number) : kind(Kind::Integer), integer(number) {}
    Value(std::string_view value) : kind(Kind::Text), text(value) {}
    Value(const std::string& value) : kind(Kind::Text), text(value) {}
    Value(const char* value) : kind(Kind::Text), text(value) {}
};

// A parameter's value held until its statement runs; the text's storage is reused.
struct HeldValue {
    Value::Kind kind = Value::Kind::Null;
    std::int64_t integer = 0;
    std::string text;
};

// A table's rows gathered and inserted many to a statement: SQLite's work per
// statement (its cursors opened and closed) is then shared by the rows.
struct RowBatch {
    std::string head;         // "INSERT INTO table VALUES"
    std::string row;          // "(?, ?, '')": one row's values
    std::size_t columns = 0;  // parameters per row
    sqlite3_stmt* full = nullptr;
    std::vector<HeldValue> values;  // the rows gathered, row after row
    std::size_t rows = 0;
};

// Rows per statement: beyond a few dozen the statements' own cost no longer shows.
constexpr std::size_t kRowsPerStatement = 64;

// The file being written; the first failure ends every later step and is kept. Rows
// gathered are inserted before any other statement runs and before the file closes.
class Database {
  public:
    explicit Database(const std::string& path) {
        // The connection is used by this thread alone.
        status_ = sqlite3_open_v2(path.c_str(), &db_,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                  nullptr);
    }
    ~Database() {
        for (RowBatch& batch : batches_) sqlite3_finalize(batch.full);
        sqlite3_close(db_);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool ok() const { return status_ == SQLITE_OK || status_ == SQLITE_DONE; }

    void execute(std::string_view sql) {
        flushAll();
        if (!ok()) return;
        const std::string text(sql);
        status_ = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
        noteFailure();
    }

    // The rows of a table, ROW holding a "?" for each value given to insert(); the
    // index for insert().
    std::size_t prepareRows(std::string_view head, std::string_view row) {
        RowBatch batch;
        batch.head = head;
        batch.row = row;
        batch.columns = static_cast<std::size_t>(std::count(row.begin(), row.end(), '?'));
        batch.values.resize(batch.columns * kRowsPerStatement);
        batch.full = statementFor(batch, kRowsPerStatement);
        batches_.push_back(std::move(batch));
        return batches_.size() - 1;
    }

    void insert(std::size_t which, std::initializer_list<Value> values) {
        if (!ok()) return;
        RowBatch& batch = batches_[which];
        HeldValue* held = &batch.values[batch.rows * batch.columns];
        for (const Value& value : values) {
            held->kind = value.kind;
            held->integer = value.integer;
            if (value.kind == Value::Kind::Text) held->text.assign(value.text);
            ++held;
        }
        if (++batch.rows == kRowsPerStatement) flush(batch);
    }

    // Ends the writing: inserts the rows left, finalizes the statements and closes
    // the file.
    void close() {
        flushAll();
        for (RowBatch& batch : batches_) {
            sqlite3_finalize(batch.full);
            batch.full = nullptr;
        }
        const int closed = sqlite3_close(db_);
        if (closed != SQLITE_OK && ok()) {
            status_ = closed;
            reason_ = sqlite3_errstr(closed);
        }
        db_ = nullptr;
    }

    std::string reason() const {
        return reason_.empty() ? std::string(sqlite3_errstr(status_)) : reason_;
    }

  private:
    // A statement inserting that many rows of the batch's table.
    sqlite3_stmt* statementFor(const RowBatch& batch, std::size_t rows) {
        sqlite3_stmt* statement = nullptr;
        if (!ok()) return statement;
        std::string sql = batch.head;
        for (std::size_t row = 0; row < rows; ++row) {
            if (row > 0) sql.push_back(',');
            sql += batch.row;
        }
        status_ =
            sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
        noteFailure();
        return statement;
    }

    // Inserts the rows gathered: a full statement's with the statement prepared once,
    // the last few with one of their own.
    void flush(RowBatch& batch) {
        const std::size_t rows = batch.rows;
        batch.rows = 0;
        if (rows == 0 || !ok()) return;
        sqlite3_stmt* statement =
            rows == kRowsPerStatement ? batch.full : statementFor(batch, rows);
        if (statement == nullptr) return;
        for (std::size_t i = 0; i < rows * batch.columns && ok(); ++i) {
            const HeldValue& value = batch.values[i];
            const int parameter = static_cast<int>(i + 1);
            if (value.kind == Value::Kind::Integer)
                status_ = sqlite3_bind_int64(statement, parameter, value.integer);
            else if (value.kind == Value::Kind::Text)
                status_ = sqlite3_bind_text(statement, parameter, value.text.data(),
                                            static_cast<int>(value.text.size()), SQLITE_STATIC);
            else
                status_ = sqlite3_bind_null(statement, parameter);
        }
        if (ok()) status_ = sqlite3_step(statement);
        noteFailure();
        if (statement == batch.full)
            sqlite3_reset(statement);
        else
            sqlite3_finalize(statement);
    }

    void flushAll() {
        for (RowBatch& batch : batches_) flush(batch);
    }

    void noteFailure() {
        if (ok() || !reason_.empty()) return;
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
    }

    sqlite3* db_ = nullptr;
    int status_ = SQLITE_OK;
    std::string reason_;
    std::vector<RowBatch> batches_;
};

struct Commodity {
    std::string space;
    std::string mnemonic;
    std::string fullName;
    std::string numericCode;
    std::int64_t fraction = 100;
    std::string guid;
};

std::string commodityKey(const Currency& currency, TextEncoding encoding) {
    const std::string code = journalLine(currency.codeText(), encoding);
    return code.empty() ? std::string("XXX") : code;
}

Commodity commodityOf(const Currency& currency, TextEncoding encoding) {
    Commodity commodity;
    commodity.mnemonic = commodityKey(currency, encoding);
    if (const std::optional<GnuCashCurrency> known = gnucashCurrency(commodity.mnemonic)) {
        commodity.space = "CURRENCY";
        commodity.fullName = known->name;
        commodity.numericCode = known->numericCode;
        commodity.fraction = known->fraction;
    } else {
        commodity.space = "NONISO";
        commodity.fullName = commodity.mnemonic;
        commodity.fraction = currency.hasDecimals != 0 ? 100 : 1;
    }
    return commodity;
}

std::int64_t denominator(const WrittenAmount& amount) {
    return amount.twoPlaces ? 100 : 1;
}

std::string_view accountType(const BooksAccount& account) {
    switch (account.accountClass) {
        case BooksAccountClass::Liability:
            return "CREDIT";
        case BooksAccountClass::Income:
            return "INCOME";
        case BooksAccountClass::Expense:
            return "EXPENSE";
        case BooksAccountClass::Equity:
            return "EQUITY";
        case BooksAccountClass::Asset:
        default:
            return account.type == QifAccountType::Cash ? "CASH" : "BANK";
    }
}

struct TopLevel {
    BooksAccountClass accountClass;
    std::string_view name;
    std::string_view type;
};

constexpr TopLevel kTopLevels[] = {
    {BooksAccountClass::Asset, "Assets", "ASSET"},
    {BooksAccountClass::Liability, "Liabilities", "LIABILITY"},
    {BooksAccountClass::Income, "Income", "INCOME"},
    {BooksAccountClass::Expense, "Expenses", "EXPENSE"},
    {BooksAccountClass::Equity, "Equity", "EQUITY"},
};

class BookWriter {
  public:
    BookWriter(Database& db, const Books& books, const Currency& home, TextEncoding encoding)
        : db_(db), books_(books), encoding_(encoding) {
        home_ = &commodity(home);
    }

    void write() {
        for (const std::string_view statement : gnucashTableStatements()) db_.execute(statement);
        const std::size_t version = db_.prepareRows("INSERT INTO versions VALUES", "(?, ?)");
        for (const GnuCashTableVersion& row : gnucashVersions())
            db_.insert(version, {row.table, row.version});
        layOutAccounts();
        writeTransactions();
        writeCommoditiesAndAccounts();
        for (const std::string_view statement : gnucashIndexStatements()) db_.execute(statement);
    }

  private:
    const Commodity& commodity(const Currency& currency) {
        // The books refer to a few currencies many times over.
        if (const auto known = byCurrency_.find(&currency); known != byCurrency_.end())
            return *known->second;
        const std::string key = commodityKey(currency, encoding_);
        auto found = commodities_.find(key);
        if (found == commodities_.end()) {
            found = commodities_.emplace(key, commodityOf(currency, encoding_)).first;
            found->second.guid = guids_.next();
            commodityOrder_.push_back(key);
        }
        byCurrency_.emplace(&currency, &found->second);
        return found->second;
    }

    // The smallest unit an account of the currency keeps: its commodity's, or the
    // hundredths the handheld writes where the commodity has none.
    static std::int64_t unitsPerOne(const Currency& currency, const Commodity& commodity) {
        return currency.hasDecimals != 0 && commodity.fraction < 100 ? 100 : commodity.fraction;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // An account of the book; its GUID is drawn once all are laid out.
    struct BookAccount {
        std::size_t parent = kNone;  // the root has none
        std::string name;
        std::string_view type;
        const Commodity* commodity = nullptr;
        std::int64_t scu = 100;
        bool placeholder = false;
    };

    // The root, the top-level accounts, each books account that takes a posting or is
    // an account of the list the filter selects, and below it one account per other
    // commodity it receives; then their GUIDs, ascending in that order.
    void layOutAccounts() {
        accounts_.push_back({kNone, "Root Account", "ROOT", nullptr, 0, false});
        for (const TopLevel& top : kTopLevels) {
            topLevel_[top.accountClass] = accounts_.size();
            accounts_.push_back({0, std::string(top.name), top.type, home_, home_->fraction, true});
        }
        const std::vector<std::string> names =
            journalAccountNames(books_, JournalDialect::GnuCash, encoding_);
        std::vector<bool> wanted(books_.accounts.size(), false);
        for (std::size_t i = 0; i < books_.accounts.size(); ++i) {
            const BooksAccount& account = books_.accounts[i];
            // The unfiled account (key 0) only when it holds something.
            wanted[i] = account.selected && account.key != 0 &&
                        (account.accountClass == BooksAccountClass::Asset ||
                         account.accountClass == BooksAccountClass::Liability);
        }
        for (const BooksTransaction& entry : books_.transactions)
            for (const BooksPosting& posting : entry.postings) wanted[posting.account] = true;
        own_.assign(books_.accounts.size(), kNone);
        for (std::size_t i = 0; i < books_.accounts.size(); ++i) {
            if (!wanted[i]) continue;
            const BooksAccount& account = books_.accounts[i];
            const Commodity& own = commodity(*account.currency);
            own_[i] = accounts_.size();
            const std::string& name = names[i];
            accounts_.push_back({topLevel_[account.accountClass], name.substr(name.find(':') + 1),
                                 accountType(account), &own, unitsPerOne(*account.currency, own),
                                 false});
        }
        for (const BooksTransaction& entry : books_.transactions)
            for (const BooksPosting& posting : entry.postings)
                postingAccounts_.push_back(accountOf(posting));
        accountGuids_ = guids_.ascending(accounts_.size());
    }

    // The account that takes the posting: its books account's, or the sub-account of
    // the posting's commodity.
    std::size_t accountOf(const BooksPosting& posting) {
        const Commodity& theirs = commodity(*posting.commodity);
        const BooksAccount& account = books_.accounts[posting.account];
        if (&theirs == &commodity(*account.currency)) return own_[posting.account];
        const auto key = std::make_pair(posting.account, &theirs);
        auto found = others_.find(key);
        if (found == others_.end()) {
            found = others_.emplace(key, accounts_.size()).first;
            accounts_.push_back({own_[posting.account], theirs.mnemonic, accountType(account),
                                 &theirs, unitsPerOne(*posting.commodity, theirs), false});
        }
        return found->second;
    }

    std::string_view accountGuid(std::size_t account) const {
        return {accountGuids_[account].data(), accountGuids_[account].size()};
    }

    void writeCommoditiesAndAccounts() {
        const std::size_t insertCommodity =
            db_.prepareRows("INSERT INTO commodities VALUES", "(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const std::string& key : commodityOrder_) {
            const Commodity& c = commodities_.at(key);
            db_.insert(insertCommodity,
                       {c.guid, c.space, c.mnemonic, c.fullName, c.numericCode, c.fraction,
                        c.space == "CURRENCY" ? 1 : 0,
                        c.space == "CURRENCY" ? Value("currency") : Value(nullptr), ""});
        }
        const std::size_t insertAccount =
            db_.prepareRows("INSERT INTO accounts VALUES", "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        db_.insert(insertAccount,
                   {accountGuid(0), "Root Account", "ROOT", nullptr, 0, 0, nullptr, "", "", 0, 0});
        for (std::size_t i = 1; i < accounts_.size(); ++i) {
            const BookAccount& a = accounts_[i];
            const bool standard = a.scu == a.commodity->fraction;
            db_.insert(insertAccount,
                       {accountGuid(i), a.name, a.type, a.commodity->guid, a.scu, standard ? 0 : 1,
                        accountGuid(a.parent), "", "", 0, a.placeholder ? 1 : 0});
        }
        const std::size_t insertBook = db_.prepareRows("INSERT INTO books VALUES", "(?, ?, ?)");
        db_.insert(insertBook, {guids_.next(), accountGuid(0), guids_.next()});
    }

    std::string description(const BooksTransaction& entry) const {
        if (entry.kind == BooksEntryKind::OpeningBalance) return "Opening Balance";
        if (entry.kind == BooksEntryKind::CarriedBalance) return "Balance carried forward";
        return journalLine(entry.record->payee, encoding_);
    }

    std::string notes(const BooksTransaction& entry) const {
        std::string text;
        if (entry.kind == BooksEntryKind::Transaction)
            text = journalLine(entry.record->memo, encoding_);
        const std::string note = journalLine(entry.note, encoding_);
        if (!text.empty() && !note.empty()) text.push_back('\n');
        return text + note;
    }

    static std::string postedText(std::int32_t day) { return journalDate(day) + " 10:59:00"; }

    // A split as it is written: what it needs of its transaction and its posting.
    struct SplitRow {
        std::size_t transaction = 0;
        std::size_t account = 0;
        std::int32_t day = 0;
        char state = 'n';
        WrittenAmount value;
        WrittenAmount amount;
    };

    // The transactions with their slots, then the splits account by account: each
    // table's rows in the order of their GUIDs, and the splits also in the order of
    // their accounts' (drawn ascending), which SQLite then indexes from sorted keys.
    void writeTransactions() {
        const std::size_t insertTransaction =
            db_.prepareRows("INSERT INTO transactions VALUES", "(?, ?, ?, ?, ?, ?)");
        const std::size_t insertSlot = db_.prepareRows(
            "INSERT INTO slots(obj_guid, name, slot_type, int64_val, string_val, double_val, "
            "timespec_val, guid_val, numeric_val_num, numeric_val_denom, gdate_val) VALUES",
            "(?, ?, ?, 0, ?, 0.0, NULL, NULL, 0, 1, ?)");
        const std::vector<BooksTransaction>& entries = books_.transactions;
        std::vector<std::size_t> firstPosting(entries.size() + 1, 0);
        for (std::size_t t = 0; t < entries.size(); ++t)
            firstPosting[t + 1] = firstPosting[t] + entries[t].postings.size();
        // Where each account's splits begin among all.
        std::vector<std::size_t> next(accounts_.size() + 1, 0);
        for (const std::size_t account : postingAccounts_) ++next[account + 1];
        for (std::size_t a = 0; a < accounts_.size(); ++a) next[a + 1] += next[a];
        std::vector<SplitRow> splits(postingAccounts_.size());

        const std::vector<GuidBits> transactionGuids = guids_.ascendingBits(entries.size());
        for (std::size_t t = 0; t < entries.size() && db_.ok(); ++t) {
            const BooksTransaction& entry = entries[t];
            const Guid guidText = GuidSource::text(transactionGuids[t]);
            const std::string_view guid(guidText.data(), guidText.size());
            const std::string posted = postedText(entry.day);
            std::string compactDay = posted.substr(0, 10);
            std::erase(compactDay, '-');
            const bool ofRecord = entry.kind == BooksEntryKind::Transaction;
            const std::string number = ofRecord ? journalLine(entry.record->number, encoding_) : "";
            db_.insert(insertTransaction, {guid, commodity(*entry.currency).guid, number, posted,
                                           posted, description(entry)});
            db_.insert(insertSlot, {guid, "date-posted", kSlotDate, nullptr, compactDay});
            const std::string text = notes(entry);
            if (!text.empty()) db_.insert(insertSlot, {guid, "notes", kSlotString, text, nullptr});
            // The record's flags are its own account's.
            char state = 'n';
            if (ofRecord && entry.record->isReconciled != 0)
                state = 'y';
            else if (ofRecord && entry.record->isCleared != 0)
                state = 'c';
            for (std::size_t i = 0; i < entry.postings.size(); ++i) {
                const std::size_t account = postingAccounts_[firstPosting[t] + i];
                const BooksPosting& posting = entry.postings[i];
                splits[next[account]++] = {
                    t, account, entry.day, i == 0 ? state : 'n', posting.value, posting.amount};
            }
        }

        const std::size_t insertSplit = db_.prepareRows(
            "INSERT INTO splits VALUES", "(?, ?, ?, '', '', ?, ?, ?, ?, ?, ?, NULL)");
        const std::vector<GuidBits> splitGuids = guids_.ascendingBits(splits.size());
        for (std::size_t s = 0; s < splits.size() && db_.ok(); ++s) {
            const SplitRow& split = splits[s];
            const Guid guid = GuidSource::text(splitGuids[s]);
            const Guid transactionGuid = GuidSource::text(transactionGuids[split.transaction]);
            db_.insert(insertSplit,
                       {std::string_view(guid.data(), guid.size()),
                        std::string_view(transactionGuid.data(), transactionGuid.size()),
                        accountGuid(split.account), std::string_view(&split.state, 1),
                        split.state == 'y' ? Value(postedText(split.day)) : Value(nullptr),
                        split.value.units, denominator(split.value), split.amount.units,
                        denominator(split.amount)});
        }
    }

    Database& db_;
    const Books& books_;
    const TextEncoding encoding_;
    GuidSource guids_;
    std::map<std::string, Commodity> commodities_;
    std::vector<std::string> commodityOrder_;
    std::unordered_map<const Currency*, const Commodity*> byCurrency_;
    const Commodity* home_ = nullptr;
    std::map<BooksAccountClass, std::size_t> topLevel_;
    std::vector<BookAccount> accounts_;  // the root first
    std::vector<Guid> accountGuids_;     // each account's, ascending
    std::vector<std::size_t> own_;       // per books account: its account of the book
    std::map<std::pair<std::size_t, const Commodity*>, std::size_t> others_;
    std::vector<std::size_t> postingAccounts_;  // each posting's, in the books' order
};

}  // namespace

GnuCashWrite writeGnuCashBook(const std::string& path, const Books& books,
                              const Currency& homeCurrency, TextEncoding encoding) {
    Database db(path);
    // Pages of 16 KiB: a quarter of the pages and writes of SQLite's usual 4 KiB for a
    // book of many rows; GnuCash reads a book of any page size.
    db.execute("PRAGMA page_size=16384");
    // No rollback journal: a book that fails is thrown away whole, never repaired.
    db.execute("PRAGMA journal_mode=OFF");
    db.execute("PRAGMA synchronous=OFF");
    db.execute("PRAGMA locking_mode=EXCLUSIVE");
    db.execute("PRAGMA temp_store=MEMORY");
    db.execute("BEGIN");
    BookWriter(db, books, homeCurrency, encoding).write();
    db.execute("COMMIT");
    db.close();
    if (!db.ok()) return {false, db.reason()};
    return {true, {}};
}

std::optional<std::string> gnucashLockHolder(const std::string& path) {
    sqlite3* db = nullptr;
    std::optional<std::string> holder;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Hostname, PID FROM gnclock", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* host = sqlite3_column_text(statement, 0);
            holder = std::string(host != nullptr ? reinterpret_cast<const char*>(host)
                                                 : "an unnamed computer") +
                     ", process " + std::to_string(sqlite3_column_int64(statement, 1));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return holder;
}

}  // namespace zyn
