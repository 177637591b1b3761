#include "db/database_start.h"

namespace zyn {

std::optional<std::vector<RecordEntry>> readDatabaseStart(
    PalmDatabaseReader& reader, const std::string& path, const DatabaseIdentity& identity,
    PdbHeader& header, std::span<unsigned char> appInfo, Notifier& notifier) {
    if (!reader.open(path)) {
        return std::nullopt;
    }
    header = reader.readHeader();
    if (!identityMatches(header.creator, kDatabaseCreator)) {
        notifier.showError(std::string(identity.creatorMismatchMessage));
        return std::nullopt;
    }
    if (!identityMatches(header.type, identity.type)) {
        notifier.showError(std::string(identity.typeMismatchMessage));
        return std::nullopt;
    }
    std::vector<RecordEntry> entries = reader.readRecordList(header.numRecords);
    reader.readAppInfo(appInfo.data(), appInfo.size());
    return entries;
}

}  // namespace zyn
