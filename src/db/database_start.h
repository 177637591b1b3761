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
    std::size_t listEnd = 0;           // where the record list and its filler end
    std::size_t dataStart = 0;         // where the application-info block ends
};

// On a reader already opened: reads the header into `header`, checks that the file
// holds a whole header, then the creator and then the type, reads the record list and
// the application-info block into `appInfo`. The result tells a refusal (`appInfo` is
// then untouched) or, for a loaded file, the count listed and whether the
// application-info block is cut short.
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

}  // namespace zyn
