#include "db/list_database.h"

#include <algorithm>
#include <utility>

#include "db/database_start.h"

namespace zyn {

namespace {

constexpr DatabaseIdentity kIdentity = {
    "Dat1",
    "Error loading List data.  Creator ID don't match.",
    "Error loading List data.  DBType don't match.",
};

enum : std::uint16_t { kAccountKind = 0, kNameEntryKind = 1, kCurrencyKind = 2, kCategoryKind = 3 };

Account readAccount(PalmDatabaseReader& reader) {
    Account account;
    reader.readU16(account.kind);
    reader.readU32(account.auxLong1);
    reader.readU32(account.currencyId);
    reader.readDouble(account.creditLimit);
    reader.readU32(account.auxLong2);
    reader.skip(2);
    reader.readText(account.name, kAccountNameCapacity);
    reader.readText(account.extraText, kAccountExtraTextCapacity);
    return account;
}

NameEntry readNameEntry(PalmDatabaseReader& reader) {
    NameEntry entry;
    reader.readU16(entry.kind);
    reader.skip(2);
    reader.readText(entry.name, kNameEntryNameCapacity);
    return entry;
}

Currency readCurrency(PalmDatabaseReader& reader) {
    Currency currency;
    reader.readU16(currency.kind);
    reader.readU8(currency.hasDecimals);
    reader.readU8(currency.isDefault);
    reader.readDouble(currency.factorA);
    reader.readDouble(currency.factorB);
    reader.readRaw(reinterpret_cast<unsigned char*>(currency.code.data()), currency.code.size());
    return currency;
}

Category readCategory(PalmDatabaseReader& reader) {
    Category category;
    reader.readU16(category.kind);
    reader.readRaw(category.auxBytes.data(), category.auxBytes.size());
    reader.readText(category.name, kCategoryNameCapacity);
    return category;
}

template <typename Record>
std::size_t findKey(const std::vector<Record>& records, std::uint32_t key) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [key](const Record& record) { return record.key == key; });
    return static_cast<std::size_t>(found - records.begin());
}

template <typename Record>
void appendWithKey(std::vector<Record>& records, Record record, std::uint32_t key) {
    record.key = key;
    records.push_back(std::move(record));
}

}  // namespace

std::string_view Currency::codeText() const {
    const std::size_t length =
        static_cast<std::size_t>(std::find(code.begin(), code.end(), '\0') - code.begin());
    return {code.data(), length};
}

Currency builtInDefaultCurrency() {
    Currency currency;
    currency.kind = kCurrencyKind;
    currency.hasDecimals = 1;
    currency.factorA = 1.0;
    currency.factorB = 1.0;
    currency.code = {'?', '?', '?'};
    return currency;
}

void ListDatabase::clear() {
    *this = ListDatabase{};
}

LoadResult ListDatabase::load(const std::string& path) {
    clear();
    PalmDatabaseReader reader;
    const LoadResult opened = reader.open(path);
    return opened.ok() ? decode(reader) : opened;
}

LoadResult ListDatabase::loadFromBytes(std::vector<unsigned char> bytes) {
    clear();
    PalmDatabaseReader reader;
    reader.openBytes(std::move(bytes));
    return decode(reader);
}

LoadResult ListDatabase::decode(PalmDatabaseReader& reader) {
    DatabaseStart start = readDatabaseStart(reader, kIdentity, header, appInfo);
    if (!start.result.ok()) {
        return start.result;
    }
    appInfo.back() = 0;
    unfiledAccountName = reinterpret_cast<const char*>(appInfo.data() + kUnfiledAccountNameOffset);

    readRecords(reader, start.entries, start.result, [this, &reader](const RecordEntry& entry) {
        std::uint16_t kind = 0;
        reader.readU16(kind);
        if (reader.failed()) {
            // A record whose kind is not in the file belongs to no sequence.
            return;
        }
        reader.seekToRecord(entry);
        switch (kind) {
            case kAccountKind:
                appendWithKey(accounts, readAccount(reader), entry.uniqueId());
                break;
            case kNameEntryKind:
                appendWithKey(nameEntries, readNameEntry(reader), entry.uniqueId());
                break;
            case kCurrencyKind:
                appendWithKey(currencies, readCurrency(reader), entry.uniqueId());
                break;
            case kCategoryKind:
                appendWithKey(categories, readCategory(reader), entry.uniqueId());
                break;
            default:
                break;
        }
    });
    return start.result;
}

std::size_t ListDatabase::findAccountIndex(std::uint32_t key) const {
    return findKey(accounts, key);
}

std::size_t ListDatabase::findCurrencyIndex(std::uint32_t key) const {
    return findKey(currencies, key);
}

std::size_t ListDatabase::findCategoryIndex(std::uint32_t key) const {
    return findKey(categories, key);
}

std::size_t ListDatabase::findDefaultCurrencyIndex() const {
    const auto found =
        std::find_if(currencies.begin(), currencies.end(),
                     [](const Currency& currency) { return currency.isDefault != 0; });
    return static_cast<std::size_t>(found - currencies.begin());
}

}  // namespace zyn
