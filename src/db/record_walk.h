#pragma once

// The second witness beside the record list. The desktop software writes a
// database's records one after another in record-list order, right after the
// application-info block, with no gap; so the data area can be walked record by record
// without the list. Where the list has visibly failed (an entry pointing outside the
// data area or into the middle of a record, a sound record no entry claims, bytes no
// record holds), the walk names the damage and finds the records the list lost. A file
// where every byte of the data area belongs to a record the list claims is read as the
// list says, whatever its order and however its entries share records.
//
// The walk is one piece of code for every record kind: it holds each record it passes
// as a span (where it begins and ends, and what reading it told), decides from the
// spans alone, and has a record read in full only where it is stored or its keys are
// judged. Each kind gives it a `RecordKind`: how to read a record's facts, why one is
// of another backup, and how to store one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "db/load_result.h"
#include "db/palm_database_reader.h"

namespace zyn {

// What reading one record at an offset told, without the record.
struct RecordFacts {
    std::size_t end = 0;                  // where its bytes end; the file size when it is cut short
    bool fixedWhole = false;              // the part before the texts lies inside the file
    bool textsWhole = false;              // and so does the NUL of every text
    bool extentKnown = true;              // false for a kind whose layout is unknown
    bool blank = false;                   // the fixed part is all zero bytes: wiped, not written
    std::size_t fixedSize = 0;            // the bytes before the texts
    std::optional<RecordDamage> content;  // why a whole record is not exported
    std::size_t contentDetail = 0;
    bool textCut = false;  // a text ran on into the next record and was cut where it starts
    // Its content was checked as its kind's is: false for a kind kept unexamined, which
    // bytes out of step easily mimic.
    bool checked = true;
    // Its fields alone tell it from others (a transaction's date, time, amount and keys);
    // otherwise all its bytes do (a list record's fields are often the same).
    bool fieldsIdentify = false;

    // A record the walk takes as one the desktop software wrote.
    bool sound() const { return fixedWhole && textsWhole && extentKnown && !blank && !content; }
};

// What reading one record at an offset gave.
template <typename Record>
struct RecordRead : RecordFacts {
    Record record{};
};

// Media hold a file in 512-byte sectors, and damage that writes other bytes over a
// file (a sector repeated, a cluster of another file) writes whole sectors.
inline constexpr std::size_t kSectorSize = 512;

// Where a record is read: its offset, and where its texts are cut (0: where their NULs
// are).
struct RecordPlace {
    std::size_t offset = 0;
    std::size_t textsEnd = 0;
};

// What the walk asks of a record kind.
struct RecordKind {
    std::function<RecordFacts(RecordPlace)> read;
    // Why the record there, found without an entry, is no record of this backup (its
    // keys name none of its records), or none.
    std::function<std::optional<FoundRecordDoubt>(RecordPlace)> foreign;
    // Stores the record there with this unique ID: exported, or kept aside unexported.
    std::function<void(RecordPlace, std::uint32_t uniqueId, bool exported)> store;
};

// Walks the data area of a file whose list did not read straight, stores its records in
// list order (each record found without an entry after the entry it follows) and names
// what damage cost in `result`. `listEnd` and `dataStart` are where the record list
// (with its filler) and the application-info block end.
void loadWalkedRecords(const unsigned char* bytes, std::size_t size,
                       const std::vector<RecordEntry>& entries, std::size_t listEnd,
                       std::size_t dataStart, LoadResult& result, const RecordKind& kind);

// A file laid out as the desktop software writes it (the entries in file order from the
// data start, each record sound and filling its place up to the next entry's, the last
// up to the end of the file) is read straight, without the walk's bookkeeping. False,
// with nothing stored, for any other file.
template <typename Layout, typename Database>
bool readInListOrder(PalmDatabaseReader& reader, const std::vector<RecordEntry>& entries,
                     std::size_t dataStart, LoadResult& result, Database& database) {
    if (entries.empty() || entries.size() != result.recordsListed ||
        entries.front().offset != dataStart) {
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t offset = entries[i].offset;
        const std::size_t next = i + 1 < entries.size() ? entries[i + 1].offset : reader.size();
        if (next <= offset) {
            Layout::clear(database);
            return false;
        }
        auto read = Layout::read(reader, offset);
        if (!read.sound() || read.end != next) {
            Layout::clear(database);
            return false;
        }
        Layout::store(database, std::move(read.record), entries[i].uniqueId(), offset);
    }
    result.recordsWhole = entries.size();
    return true;
}

// Reads every record of a database: the entries' records as the list gives them, and
// the walk's. `Layout` gives `read(reader, offset)`, a RecordRead,
// `store(database, record, uniqueId, offset)`, `setAside` (the same for a record left
// out) and `clear(database)`, which drops every record stored; `listEnd` and `dataStart`
// are where the record list (with its filler) and the application-info block end.
// `foreign(record)` tells why a record found without an entry is no record of this
// backup (its keys name none of its records), or none.
template <typename Layout, typename Database, typename Foreign>
void loadRecords(PalmDatabaseReader& reader, const std::vector<RecordEntry>& entries,
                 std::size_t listEnd, std::size_t dataStart, LoadResult& result, Database& database,
                 const Foreign& foreign) {
    if (readInListOrder<Layout>(reader, entries, dataStart, result, database)) return;
    const auto readAt = [&reader](RecordPlace place) {
        reader.limitTexts(place.textsEnd);
        auto read = Layout::read(reader, place.offset);
        reader.limitTexts(0);
        return read;
    };
    RecordKind kind;
    kind.read = [&readAt](RecordPlace place) -> RecordFacts { return readAt(place); };
    kind.foreign = [&readAt, &foreign](RecordPlace place) { return foreign(readAt(place).record); };
    kind.store = [&readAt, &database](RecordPlace place, std::uint32_t uniqueId, bool exported) {
        auto read = readAt(place);
        if (exported) {
            Layout::store(database, std::move(read.record), uniqueId, place.offset);
        } else {
            Layout::setAside(database, std::move(read.record), uniqueId, place.offset);
        }
    };
    loadWalkedRecords(reader.bytes().data.get(), reader.size(), entries, listEnd, dataStart, result,
                      kind);
}

}  // namespace zyn
