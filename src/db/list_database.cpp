/*
 * Decodes a list database, from a file or from bytes, into separate vectors of accounts, name
 * entries, currencies and categories, and finds currencies in them. Both loads empty the database
 * and pass decodeListDatabase to the shared loading code, which may run it again on repaired bytes
 * with a trial database. Each run checks the header, reads the records through ListLayout, settles
 * any header damage and then counts what was kept.
 */
#include "db/list_database.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "db/database_start.h"
#include "db/record_layouts.h"
#include "db/record_walk.h"

namespace zyn {

namespace {

// The fourth value keeps the other database from passing as a damaged one: '1' (0x31) and '2'
// (0x32) differ in just two bits, which damagedField accepts as damage. Named here, a type of Dat2
// is refused instead.
constexpr DatabaseIdentity kIdentity = {
    "Dat1",
    "Error loading List data.  Creator ID don't match.",
    "Error loading List data.  DBType don't match.",
    "Dat2",
    "list database",
};

enum : std::uint16_t { kAccountKind = 0, kNameEntryKind = 1, kCurrencyKind = 2, kCategoryKind = 3 };

Account readAccount(PalmDatabaseReader& reader) {
    Account account;
    readFixedPart(reader, kAccountLayout, account);
    reader.readText(account.name, kAccountNameCapacity);
    reader.readText(account.extraText, kAccountExtraTextCapacity);
    return account;
}

NameEntry readNameEntry(PalmDatabaseReader& reader) {
    NameEntry entry;
    readFixedPart(reader, kNameEntryLayout, entry);
    reader.readText(entry.name, kNameEntryNameCapacity);
    return entry;
}

Currency readCurrency(PalmDatabaseReader& reader) {
    Currency currency;
    readFixedPart(reader, kCurrencyLayout, currency);
    return currency;
}

Category readCategory(PalmDatabaseReader& reader) {
    Category category;
    readFixedPart(reader, kCategoryLayout, category);
    reader.readText(category.name, kCategoryNameCapacity);
    return category;
}

// The index of the first record with this key, or records.size() when there is none, so a caller
// must compare before indexing.
template <typename Record>
std::size_t findKey(const std::vector<Record>& records, std::uint32_t key) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [key](const Record& record) { return record.key == key; });
    return static_cast<std::size_t>(found - records.begin());
}

// The key comes from the record's entry, not its content: whatever key the record carried is
// overwritten.
template <typename Record>
void appendWithKey(std::vector<Record>& records, Record record, std::uint32_t key) {
    record.key = key;
    records.push_back(std::move(record));
}

using ListRecord = std::variant<std::monostate, Account, NameEntry, Currency, Category>;

struct ListLayout {
    using Record = ListRecord;

    // Reads the kind first, since it decides the fixed size and the reader to use. An early return
    // leaves the record as std::monostate, which store ignores.
    static RecordRead<ListRecord> read(PalmDatabaseReader& reader, std::size_t offset) {
        RecordRead<ListRecord> read;
        const RecordEntry entry{static_cast<std::uint32_t>(offset), 0};
        reader.seekToRecord(entry);
        std::uint16_t kind = 0;
        reader.readU16(kind);
        if (reader.failed()) {
            read.end = reader.size();
            return read;
        }
        if (kind >= kListFixedSizes.size()) {
            // Nothing tells how long a record of another kind is.
            read.fixedWhole = true;
            // Both parts count as whole so that the unknown kind is the damage reported, not
            // missing bytes; the end stays unset, as extentKnown tells.
            read.textsWhole = true;
            read.extentKnown = false;
            read.content = RecordDamage::UnknownKind;
            read.contentDetail = kind;
            return read;
        }
        read.fixedSize = kListFixedSizes[kind];
        // The kind was read at this offset, so at least two bytes lie there and the subtraction
        // cannot wrap.
        read.fixedWhole = reader.size() - offset >= kListFixedSizes[kind];
        if (!read.fixedWhole) {
            read.end = reader.size();
            return read;
        }
        // The fixed size counts from the record's first byte, so the reader goes back over the
        // kind before the whole record is read.
        reader.seekToRecord(entry);
        switch (kind) {
            case kAccountKind:
                read.record = readAccount(reader);
                break;
            case kNameEntryKind:
                read.record = readNameEntry(reader);
                break;
            case kCurrencyKind:
                read.record = readCurrency(reader);
                break;
            // Kinds outside kListFixedSizes have returned above. A kind added to that table needs
            // its own case here, or it is read as a category.
            default:
                read.record = readCategory(reader);
                break;
        }
        // The fixed part is known to be whole, so a failure by now means that a text ran past the
        // end.
        read.textsWhole = !reader.failed();
        read.end = reader.failed() ? reader.size() : reader.position();
        // An account with no currency, limit or other field set is all zero bytes before its
        // name; a record wiped has no texts either.
        const unsigned char* bytes = reader.bytes().data.get();
        // Only an account can be blank, its kind being 0: a category, say, starts with kind 3 and
        // so has a byte that is not zero.
        read.blank = read.textsWhole && std::all_of(bytes + offset, bytes + read.end,
                                                    [](unsigned char byte) { return byte == 0; });
        return read;
    }

    // A list record left out keeps only what the load result says of it.
    static void setAside(ListDatabase&, ListRecord, std::uint32_t, std::size_t) {}

    // Only the records go; the header, application info and unfiled account name, set before the
    // records are read, stay.
    static void clear(ListDatabase& database) {
        database.accounts.clear();
        database.nameEntries.clear();
        database.currencies.clear();
        database.categories.clear();
    }

    // The type held picks the vector. std::monostate matches no branch, so an unread record adds
    // nothing.
    static void store(ListDatabase& database, ListRecord record, std::uint32_t uniqueId,
                      std::size_t) {
        std::visit(
            [&database, uniqueId](auto&& value) {
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, Account>) {
                    appendWithKey(database.accounts, std::move(value), uniqueId);
                } else if constexpr (std::is_same_v<Value, NameEntry>) {
                    appendWithKey(database.nameEntries, std::move(value), uniqueId);
                } else if constexpr (std::is_same_v<Value, Currency>) {
                    appendWithKey(database.currencies, std::move(value), uniqueId);
                } else if constexpr (std::is_same_v<Value, Category>) {
                    appendWithKey(database.categories, std::move(value), uniqueId);
                }
            },
            std::move(record));
    }
};

LoadResult decodeListDatabase(PalmDatabaseReader& reader, ListDatabase& database) {
    DatabaseStart start = readDatabaseStart(reader, kIdentity, database.header, database.appInfo);
    if (!start.result.ok()) {
        return start.result;
    }
    // Ends the name inside the block even when the file's bytes hold no zero there.
    database.appInfo.back() = 0;
    database.unfiledAccountName = fieldText(
        reinterpret_cast<const char*>(database.appInfo.data()) + kUnfiledAccountNameOffset,
        kListAppInfoSize - kUnfiledAccountNameOffset);
    // A list record found without an entry has no keys to check: every one is plausible.
    loadRecords<ListLayout>(reader, start.entries, start.listEnd, start.dataStart, start.result,
                            database,
                            [](const auto&) { return std::optional<FoundRecordDoubt>(); });
    // This must follow loadRecords, as it judges by the records read. With a damaged creator and
    // no sound record, it empties the database except for its header and turns the result into
    // CreatorDiffers, so the status is checked again before counting.
    confirmHeaderDamage(database, start.result, kIdentity);
    if (!start.result.ok()) return start.result;
    start.result.loaded = {
        {"account", "accounts", database.accounts.size()},
        {"currency", "currencies", database.currencies.size()},
        {"category", "categories", database.categories.size()},
        {"name entry", "name entries", database.nameEntries.size()},
    };
    return start.result;
}

// One sound list record filling the bytes: how undoing a copy tells a record's place
// restored.
bool listRecordFits(std::vector<unsigned char> bytes) {
    const std::size_t size = bytes.size();
    PalmDatabaseReader reader;
    reader.openBytes(std::move(bytes));
    const RecordRead<ListRecord> read = ListLayout::read(reader, 0);
    // A record that ends at byte 58 of 60 does not fit: its place must be filled exactly.
    return read.sound() && read.end == size;
}

constexpr CopyForms kCopyForms = {kIdentity.type, kListAppInfoSize, listRecordFits};

}  // namespace

std::string_view Currency::codeText() const {
    return fieldText(code);
}

// The kind is set by hand because no record is read here; the currency is returned without joining
// any database.
Currency builtInDefaultCurrency() {
    Currency currency;
    currency.kind = kCurrencyKind;
    currency.hasDecimals = 1;
    currency.factorA = 1.0;
    currency.factorB = 1.0;
    currency.code = {'?', '?', '?'};
    return currency;
}

// A file that cannot be opened still leaves the database empty: what an earlier load held is gone.
LoadResult ListDatabase::load(const std::string& path) {
    return loadDatabaseFile(*this, path, decodeListDatabase, kCopyForms);
}

LoadResult ListDatabase::loadFromBytes(std::vector<unsigned char> bytes) {
    return loadDatabaseBytes(*this, std::move(bytes), decodeListDatabase, kCopyForms);
}

std::size_t ListDatabase::findCurrencyIndex(std::uint32_t key) const {
    return findKey(currencies, key);
}

// The first currency marked as default wins. With three currencies and none marked the result is
// 3, which is no valid index.
std::size_t ListDatabase::findDefaultCurrencyIndex() const {
    const auto found =
        std::find_if(currencies.begin(), currencies.end(),
                     [](const Currency& currency) { return currency.isDefault != 0; });
    return static_cast<std::size_t>(found - currencies.begin());
}

}  // namespace zyn
