#include "db/database_start.h"

namespace zyn {

DatabaseStart readDatabaseStart(PalmDatabaseReader& reader, const DatabaseIdentity& identity,
                                PdbHeader& header, std::span<unsigned char> appInfo) {
    DatabaseStart start;
    LoadResult& result = start.result;
    header = reader.readHeader();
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
    // The filler of an empty list belongs to the header's read; its loss is not damage
    // of the header.
    result.headerCutShort = reader.failed() && reader.position() < kPdbHeaderSize;
    result.recordsListed = header.numRecords;
    start.entries = reader.readRecordList(header, appInfo.size());
    if (!reader.failed()) {
        reader.readAppInfo(appInfo.data(), appInfo.size());
        result.appInfoCutShort = reader.failed();
    } else if (!result.headerCutShort) {
        result.appInfoCutShort = true;
    }
    return start;
}

}  // namespace zyn
