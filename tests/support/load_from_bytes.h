#pragma once

#include <string>
#include <utility>
#include <vector>

#include "db/notifier.h"
#include "support/pdb_builder.h"
#include "support/temp_files.h"

namespace zyn::test {

// The outcome of one load: its result, the database and the messages it sent.
template <typename Database>
struct Loaded {
    bool result = false;
    Database db;
    std::vector<std::string> messages;
};

// Writes the bytes to a temporary file and loads it into a fresh ListDatabase or
// TransactionDatabase.
template <typename Database>
Loaded<Database> loadFromBytes(const Bytes& file) {
    const TempFile temp(file);
    Loaded<Database> loaded;
    CollectingNotifier notifier;
    loaded.result = loaded.db.load(temp.path(), notifier);
    loaded.messages = std::move(notifier.messages);
    return loaded;
}

}  // namespace zyn::test
