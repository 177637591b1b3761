#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/notifier.h"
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

// The loading steps both databases share: opens the file, reads the header into
// `header`, checks the creator and then the type, reads the record list and the
// application-info block into `appInfo`, and returns the record list. Nothing when
// the file cannot be opened (no message) or its identity is wrong (the identity's
// message goes to the notifier; `appInfo` is then untouched).
std::optional<std::vector<RecordEntry>> readDatabaseStart(
    PalmDatabaseReader& reader, const std::string& path, const DatabaseIdentity& identity,
    PdbHeader& header, std::span<unsigned char> appInfo, Notifier& notifier);

}  // namespace zyn
