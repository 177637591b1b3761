#pragma once

// The loading steps both databases share: identity, record list, application info.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/load_result.h"
#include "db/palm_database_reader.h"

namespace zyn {

// What sets one of the handheld application's databases apart, and the messages a
// mismatch shows.
struct DatabaseIdentity {
    std::string_view type;
    std::string_view creatorMismatchMessage;
    std::string_view typeMismatchMessage;
};

inline constexpr std::string_view kDatabaseCreator = "WQ71";

struct DatabaseStart {
    LoadResult result;
    std::vector<RecordEntry> entries;  // empty unless result.ok()
};

// On a reader already opened: reads the header into `header`, checks the creator and
// then the type, reads the record list and the application-info block into `appInfo`.
// The result tells a refusal (`appInfo` is then untouched) or, for a loaded file, the
// count listed and the damage found so far: a header or application-info block cut
// short. The entries are those the record list delivered, which may be fewer than the
// count; readRecords notes the rest as damage.
DatabaseStart readDatabaseStart(PalmDatabaseReader& reader, const DatabaseIdentity& identity,
                                PdbHeader& header, std::span<unsigned char> appInfo);

// The two ways into a load, the same for both databases: the database is emptied, the
// file's bytes are read (or the bytes given are taken), and `decode` reads the rest.
template <typename Database>
using DatabaseDecoder = LoadResult (*)(PalmDatabaseReader&, Database&);

template <typename Database>
LoadResult loadDatabaseFile(Database& database, const std::string& path,
                            DatabaseDecoder<Database> decode) {
    database = Database{};
    PalmDatabaseReader reader;
    const LoadResult opened = reader.open(path);
    return opened.ok() ? decode(reader, database) : opened;
}

template <typename Database>
LoadResult loadDatabaseBytes(Database& database, std::vector<unsigned char> bytes,
                             DatabaseDecoder<Database> decode) {
    database = Database{};
    PalmDatabaseReader reader;
    reader.openBytes(std::move(bytes));
    return decode(reader, database);
}

// Reads each entry's record with `readRecord(entry)`, the reader at its start, and notes in
// `result` the records read whole and the damaged ones. An entry at or past the end of the file is
// not read; for one cut short, `readRecord` has already stored what it kept.
template <typename ReadRecord>
void readRecords(PalmDatabaseReader& reader, const std::vector<RecordEntry>& entries,
                 LoadResult& result, ReadRecord readRecord) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RecordEntry& entry = entries[i];
        if (entry.offset >= reader.size()) {
            result.addDamage(i + 1, RecordDamage::PastTheEnd);
            continue;
        }
        reader.seekToRecord(entry);
        readRecord(entry);
        if (reader.failed()) {
            result.addDamage(i + 1, RecordDamage::CutShort);
        } else {
            ++result.recordsWhole;
        }
    }
    // Listed entries the record list did not deliver come last.
    for (std::size_t i = entries.size(); i < result.recordsListed; ++i) {
        result.addDamage(i + 1, RecordDamage::NotInList);
    }
}

}  // namespace zyn
