#include "db/transaction_database.h"

#include <utility>

namespace zyn {

namespace {

constexpr std::string_view kCreator = "WQ71";
constexpr std::string_view kType = "Dat2";
constexpr std::string_view kCreatorMismatchMessage =
    "Error loading Trans data.  Creator ID don't match.";
constexpr std::string_view kTypeMismatchMessage = "Error loading Trans data.  DBType don't match.";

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

}  // namespace

void TransactionDatabase::clear() {
    *this = TransactionDatabase{};
}

bool TransactionDatabase::load(std::string path, Notifier& notifier) {
    clear();
    PalmDatabaseReader reader;
    if (!reader.open(path)) {
        return false;
    }
    header = reader.readHeader();
    if (!identityMatches(header.creator, kCreator)) {
        notifier.showError(std::string(kCreatorMismatchMessage));
        return false;
    }
    if (!identityMatches(header.type, kType)) {
        notifier.showError(std::string(kTypeMismatchMessage));
        return false;
    }

    const std::vector<RecordEntry> entries = reader.readRecordList(header.numRecords);
    reader.readAppInfo(appInfo.data(), appInfo.size());

    for (const RecordEntry& entry : entries) {
        reader.seekToRecord(entry);
        // A record cut off by the end of the file keeps zero in every field not read;
        // one whose type was not read counts as type 0.
        Transaction record = readTransaction(reader);
        switch (record.recordType) {
            case 0:
                typeZeroRecords.push_back(std::move(record));
                break;
            case 1:
                openingBalances.push_back(std::move(record));
                break;
            case 2:
                transactions.push_back(std::move(record));
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace zyn
