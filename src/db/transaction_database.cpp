#include "db/transaction_database.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "db/database_start.h"
#include "db/found_records.h"
#include "db/large_room.h"
#include "db/record_layouts.h"
#include "db/record_walk.h"

namespace zyn {

namespace {

constexpr DatabaseIdentity kIdentity = {
    "Dat2",
    "Error loading Trans data.  Creator ID don't match.",
    "Error loading Trans data.  DBType don't match.",
    "Dat1",
    "transaction database",
};

constexpr auto kTypeZero = static_cast<std::uint16_t>(TransactionKind::TypeZero);
constexpr auto kOpeningBalance = static_cast<std::uint16_t>(TransactionKind::OpeningBalance);
constexpr auto kOrdinary = static_cast<std::uint16_t>(TransactionKind::Ordinary);

// Beyond any handheld's display: an amount this large is damage, not money.
constexpr double kLargestAmount = 1e12;

bool plausibleAmount(double amount) {
    return std::fabs(amount) < kLargestAmount;
}

// The bytes of a transaction's date, time and kind.
constexpr std::size_t kDateTimeKindSize = placeOf(kTransactionLayout, "Type").end();

// A transaction's fixed part wiped: all zero bytes, or zero bytes from its start up to
// a sector boundary inside it past its kind, where a zeroed sector ended: its date is
// then no date, and its kind reads 0.
bool wipedFront(const unsigned char* bytes, std::size_t offset, std::size_t fixedSize) {
    const std::size_t boundary = (offset / kSectorSize + 1) * kSectorSize;
    std::size_t end = std::min(offset + fixedSize, boundary);
    if (end < offset + kDateTimeKindSize) end = offset + fixedSize;
    return std::all_of(bytes + offset, bytes + end, [](unsigned char byte) { return byte == 0; });
}

// Why a whole record is not one the export may write; kind 0 is kept unexamined. An
// opening balance is checked as a transaction is: damage that makes its date or amount
// impossible leaves the rest of it in doubt too.
std::optional<RecordDamage> contentDamage(const Transaction& record) {
    if (record.recordType > kOrdinary) return RecordDamage::UnknownKind;
    if (record.recordType == kTypeZero) return std::nullopt;
    if (!std::isfinite(record.amount) || !std::isfinite(record.accountAmount) ||
        (record.amount != 0.0 && !std::isfinite(record.accountAmount / record.amount))) {
        return RecordDamage::NotFinite;
    }
    if (!plausibleAmount(record.amount) || !plausibleAmount(record.accountAmount)) {
        return RecordDamage::AmountTooLarge;
    }
    if (!isCalendarDate(record.month, record.day, record.year) ||
        !isClockTime(record.hour, record.minute)) {
        return RecordDamage::ImpossibleDate;
    }
    return std::nullopt;
}

}  // namespace

struct TransactionLayout {
    using Record = Transaction;

    static RecordRead<Transaction> read(PalmDatabaseReader& reader, std::size_t offset) {
        RecordRead<Transaction> read;
        reader.seekToRecord(RecordEntry{static_cast<std::uint32_t>(offset), 0});
        readFixedPart(reader, kTransactionLayout, read.record);
        read.fixedWhole = !reader.failed();
        read.fixedSize = kTransactionFixedSize;
        if (read.fixedWhole) {
            const Transaction& record = read.record;
            read.blank = wipedFront(reader.bytes().data.get(), offset, kTransactionFixedSize);
            reader.readText(read.record.payee, kPayeeCapacity);
            reader.readText(read.record.number, kNumberCapacity);
            reader.readText(read.record.memo, kMemoCapacity);
            read.textsWhole = !reader.failed();
            read.content = contentDamage(record);
            read.checked = record.recordType != kTypeZero;
            read.fieldsIdentify = true;
            if (read.content == RecordDamage::UnknownKind) read.contentDetail = record.recordType;
        }
        read.end = reader.failed() ? reader.size() : reader.position();
        return read;
    }

    static void setAside(TransactionDatabase& database, Transaction record, std::uint32_t uniqueId,
                         std::size_t offset) {
        record.uniqueId = uniqueId;
        record.offset = offset;
        database.leftOutRecords_.push_back(std::move(record));
    }

    static void clear(TransactionDatabase& database) {
        database.typeZeroRecords_.clear();
        database.openingBalances_.clear();
        database.transactions_.clear();
        database.leftOutRecords_.clear();
    }

    static void store(TransactionDatabase& database, Transaction record, std::uint32_t uniqueId,
                      std::size_t offset) {
        record.uniqueId = uniqueId;
        record.offset = offset;
        switch (record.recordType) {
            case kTypeZero:
                database.typeZeroRecords_.push_back(std::move(record));
                break;
            case kOpeningBalance:
                database.openingBalances_.push_back(std::move(record));
                break;
            case kOrdinary:
                database.transactions_.push_back(std::move(record));
                break;
            default:
                break;
        }
    }
};

namespace {

// One sound transaction filling the bytes: how undoing a copy tells a record's place
// restored.
bool transactionFits(std::vector<unsigned char> bytes) {
    const std::size_t size = bytes.size();
    PalmDatabaseReader reader;
    reader.openBytes(std::move(bytes));
    const RecordRead<Transaction> read = TransactionLayout::read(reader, 0);
    return read.sound() && read.end == size;
}

constexpr CopyForms kCopyForms = {kIdentity.type, kTransactionAppInfoSize, transactionFits};

}  // namespace

LoadResult TransactionDatabase::decode(PalmDatabaseReader& reader, TransactionDatabase& database,
                                       const BackupKeys* keys) {
    DatabaseStart start = readDatabaseStart(reader, kIdentity, database.header, database.appInfo);
    if (!start.result.ok()) {
        return start.result;
    }

    // Nearly every record of a real file is an ordinary transaction: room for all of
    // them is taken at once, so the sequence neither grows nor is copied, and it is
    // filled in one go, so large pages serve it best.
    reserveLargeRoom(database.transactions_, start.entries.size());
    // The records' texts refer into these bytes: the database holds them before any
    // record is read.
    database.fileBytes_ = reader.bytes();
    const auto foreign = [keys](const Transaction& record) -> std::optional<FoundRecordDoubt> {
        if (keys == nullptr) return std::nullopt;
        return foreignKeyDoubt(*keys, record);
    };
    loadRecords<TransactionLayout>(reader, start.entries, start.listEnd, start.dataStart,
                                   start.result, database, foreign);
    confirmHeaderDamage(database, start.result, kIdentity);
    if (!start.result.ok()) return start.result;
    start.result.loaded = loadedCounts(database);
    return start.result;
}

std::vector<LoadedCount> loadedCounts(const TransactionDatabase& database) {
    return {
        {"transaction", "transactions", database.transactions().size()},
        {"opening balance", "opening balances", database.openingBalances().size()},
    };
}

void TransactionDatabase::add(Transaction record) {
    for (std::string_view* text : {&record.payee, &record.number, &record.memo}) {
        *text = keepText(std::string(*text));
    }
    const std::uint32_t uniqueId = record.uniqueId;
    const std::size_t offset = record.offset;
    TransactionLayout::store(*this, std::move(record), uniqueId, offset);
}

std::string_view TransactionDatabase::keepText(std::string text) {
    if (!keptTexts_) keptTexts_ = std::make_shared<std::deque<std::string>>();
    return keptTexts_->emplace_back(std::move(text));
}

LoadResult TransactionDatabase::load(const std::string& path, const BackupKeys* keys) {
    const auto decodeWithKeys = [keys](PalmDatabaseReader& reader, TransactionDatabase& database) {
        return decode(reader, database, keys);
    };
    return loadDatabaseFile(*this, path, decodeWithKeys, kCopyForms);
}

LoadResult TransactionDatabase::loadFromBytes(std::vector<unsigned char> bytes,
                                              const BackupKeys* keys) {
    const auto decodeWithKeys = [keys](PalmDatabaseReader& reader, TransactionDatabase& database) {
        return decode(reader, database, keys);
    };
    return loadDatabaseBytes(*this, std::move(bytes), decodeWithKeys, kCopyForms);
}

}  // namespace zyn
