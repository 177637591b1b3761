#include "db/transaction_database.h"

#include <array>
#include <utility>

#include "db/database_start.h"

namespace zyn {

namespace {

constexpr DatabaseIdentity kIdentity = {
    "Dat2",
    "Error loading Trans data.  Creator ID don't match.",
    "Error loading Trans data.  DBType don't match.",
};

Transaction readTransaction(PalmDatabaseReader& reader) {
    Transaction record;
    reader.readU8(record.day);
    reader.readU8(record.month);
    reader.readU16(record.year);
    reader.readU8(record.hour);
    reader.readU8(record.minute);
    reader.readU16(record.recordType);
    reader.readU32(record.accountId);
    reader.readU32(record.transferAccountId);
    reader.readU32(record.categoryId);
    reader.readU32(record.currencyId);
    reader.readDouble(record.amount);
    reader.readDouble(record.accountAmount);
    reader.readU8(record.isDebit);
    reader.readU8(record.auxByte1);
    reader.readU32(record.auxLong);
    reader.readU16(record.auxWord);
    reader.readU8(record.isTax);
    reader.readU8(record.isCleared);
    reader.readU8(record.isReconciled);
    reader.readU8(record.auxByte2);
    reader.readU8(record.auxByte3);
    reader.readText(record.payee, kPayeeCapacity);
    reader.readText(record.number, kNumberCapacity);
    reader.readText(record.memo, kMemoCapacity);
    return record;
}

LoadResult decodeTransactionDatabase(PalmDatabaseReader& reader, TransactionDatabase& database) {
    DatabaseStart start = readDatabaseStart(reader, kIdentity, database.header, database.appInfo);
    if (!start.result.ok()) {
        return start.result;
    }

    // Nearly every record of a real file is an ordinary transaction: room for all of
    // them is taken at once, so the sequence neither grows nor is copied. Room that
    // records of other types leave unused is never written, so it is never given pages.
    database.transactions.reserve(start.entries.size());
    database.fileBytes = reader.bytes();
    readRecords(reader, start.entries, start.result,
                [&database, &reader](const RecordEntry& entry) {
                    // A record cut off by the end of the file keeps zero in every field not read;
                    // one whose type was not read counts as type 0.
                    Transaction record = readTransaction(reader);
                    record.uniqueId = entry.uniqueId();
                    switch (record.recordType) {
                        case 0:
                            database.typeZeroRecords.push_back(std::move(record));
                            break;
                        case 1:
                            database.openingBalances.push_back(std::move(record));
                            break;
                        case 2:
                            database.transactions.push_back(std::move(record));
                            break;
                        default:
                            break;
                    }
                });
    return start.result;
}

}  // namespace

std::string_view TransactionDatabase::keepText(std::string text) {
    if (!keptTexts) keptTexts = std::make_shared<std::deque<std::string>>();
    return keptTexts->emplace_back(std::move(text));
}

LoadResult TransactionDatabase::load(const std::string& path) {
    return loadDatabaseFile(*this, path, decodeTransactionDatabase);
}

LoadResult TransactionDatabase::loadFromBytes(std::vector<unsigned char> bytes) {
    return loadDatabaseBytes(*this, std::move(bytes), decodeTransactionDatabase);
}

}  // namespace zyn
