#pragma once

#include <string>
#include <vector>

#include "db/load_result.h"
#include "support/pdb_builder.h"
#include "support/temp_files.h"

namespace zyn::test {

// The outcome of one load: its result, the database and the message a user is shown
// (the refusal's, when there is one).
template <typename Database>
struct Loaded {
    LoadResult result;
    Database db;
    std::vector<std::string> messages;
};

// The messages a load's result gives a user to read.
inline std::vector<std::string> messagesOf(const LoadResult& result) {
    if (result.refusalMessage.empty()) return {};
    return {std::string(result.refusalMessage)};
}

// The damaged records of a load by position, damage, detail and whether they were found
// in their place: where the bytes lie is left out, for tables that name positions.
inline std::vector<DamagedRecord> damageOf(const LoadResult& result) {
    std::vector<DamagedRecord> damage = result.damagedRecords;
    for (DamagedRecord& record : damage) {
        record.offset = 0;
        record.foundAt = 0;
    }
    return damage;
}

// Writes the bytes to a temporary file and loads it into a fresh ListDatabase or
// TransactionDatabase, as the programs load a backup.
template <typename Database>
Loaded<Database> loadThroughFile(const Bytes& file) {
    const TempFile temp(file);
    Loaded<Database> loaded;
    loaded.result = loaded.db.load(temp.path());
    loaded.messages = messagesOf(loaded.result);
    return loaded;
}

}  // namespace zyn::test
