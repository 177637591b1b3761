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

// Writes the bytes to a temporary file and loads it into a fresh ListDatabase or
// TransactionDatabase.
template <typename Database>
Loaded<Database> loadFromBytes(const Bytes& file) {
    const TempFile temp(file);
    Loaded<Database> loaded;
    loaded.result = loaded.db.load(temp.path());
    loaded.messages = messagesOf(loaded.result);
    return loaded;
}

}  // namespace zyn::test
