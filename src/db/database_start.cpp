#include "db/database_start.h"

#include <algorithm>

namespace zyn {

DatabaseStart readDatabaseStart(PalmDatabaseReader& reader, const DatabaseIdentity& identity,
                                PdbHeader& header, std::span<unsigned char> appInfo) {
    DatabaseStart start;
    LoadResult& result = start.result;
    result.fileSize = reader.size();
    header = reader.readHeader();
    // A file too short for its header names no program at all.
    if (reader.size() < kPdbHeaderSize) {
        result.status = LoadStatus::CutShort;
        return start;
    }
    if (!identityMatches(header.creator, kDatabaseCreator)) {
        result.status = LoadStatus::CreatorDiffers;
        result.refusalMessage = identity.creatorMismatchMessage;
        return start;
    }
    if (!identityMatches(header.type, identity.type)) {
        result.status = LoadStatus::TypeDiffers;
        result.refusalMessage = identity.typeMismatchMessage;
        return start;
    }
    result.status = LoadStatus::Loaded;
    result.recordsListed = header.numRecords;
    result.appInfoOffset = header.appInfoId;
    start.entries = reader.readRecordList(header, appInfo.size());
    start.listEnd = std::min(reader.position(), reader.size());
    result.appInfoStart = start.listEnd;
    if (!reader.failed()) reader.readRaw(appInfo.data(), appInfo.size());
    result.appInfoCutShort = reader.failed();
    start.dataStart = std::min(start.listEnd + appInfo.size(), reader.size());
    return start;
}

}  // namespace zyn
