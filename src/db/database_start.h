#pragma once

// The loading steps both databases share: identity, record list, application info.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/copy_damage.h"
#include "db/load_result.h"
#include "db/palm_database_reader.h"

namespace zyn {

// What sets one of the handheld application's databases apart, and the messages a
// mismatch shows.
struct DatabaseIdentity {
    std::string_view type;
    std::string_view creatorMismatchMessage;
    std::string_view typeMismatchMessage;
    std::string_view otherType;  // the other database's: a header naming it is no damage
    std::string_view name;       // "transaction database"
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
// application-info block is cut short. A type or creator one or two bits from this
// database's, or zero bytes, is read as damage (result.headerDamage) for
// confirmHeaderDamage to settle once the records are read; so is a record count the
// record list shows lost, the list's own count then taken.
DatabaseStart readDatabaseStart(PalmDatabaseReader& reader, const DatabaseIdentity& identity,
                                PdbHeader& header, std::span<unsigned char> appInfo);

// A file whose header is damaged is read only when sound records back it: without one it
// is refused as its identity says, and nothing of it is kept but its header.
template <typename Database>
void confirmHeaderDamage(Database& database, LoadResult& result, const DatabaseIdentity& identity) {
    if (!result.headerDamage || result.recordsWhole > 0 || !result.rescuedRecords.empty()) return;
    const bool creatorDamaged = result.headerDamage->creatorDamaged;
    const PdbHeader header = database.header;
    database = Database{};
    database.header = header;
    LoadResult refused;
    refused.fileSize = result.fileSize;
    refused.status = creatorDamaged ? LoadStatus::CreatorDiffers : LoadStatus::TypeDiffers;
    refused.refusalMessage =
        creatorDamaged ? identity.creatorMismatchMessage : identity.typeMismatchMessage;
    result = refused;
}

// What undoing a copy needs to know of a database.
struct CopyForms {
    std::string_view type;
    std::size_t appInfoSize = 0;
    RecordFits fits = nullptr;
};

// Decodes the reader's bytes with `decode(reader, database)`; when they fail or read
// damaged, tries them with what copying may have done undone, and keeps the first that
// reads better: whole for a MacBinary header or a transfer that made line feeds CR LF,
// more records read whole for one that lost carriage returns.
template <typename Database, typename Decode>
LoadResult decodeUndoingCopies(PalmDatabaseReader& reader, Database& database, const Decode& decode,
                               const CopyForms& forms) {
    LoadResult result = decode(reader, database);
    const bool refused =
        result.status == LoadStatus::CreatorDiffers || result.status == LoadStatus::TypeDiffers;
    if (!refused && (!result.ok() || !result.damaged())) return result;
    const FileBytes original = reader.bytes();
    const std::span<const unsigned char> bytes(original.data.get(), original.size);
    const auto take = [&](std::optional<std::vector<unsigned char>> undone, CopyRepair repair) {
        if (!undone) return false;
        Database trial;
        PalmDatabaseReader trialReader;
        trialReader.openBytes(std::move(*undone));
        LoadResult trialResult = decode(trialReader, trial);
        if (!trialResult.ok()) return false;
        const bool better = repair.damage == CopyDamage::CrLfToLineFeeds
                                ? !result.ok() || trialResult.recordsWhole > result.recordsWhole
                                : !trialResult.damaged();
        if (!better) return false;
        trialResult.copyRepair = std::move(repair);
        database = std::move(trial);
        result = std::move(trialResult);
        return true;
    };
    if (take(withoutMacBinaryHeader(bytes, forms.type), {CopyDamage::MacBinary, {}})) return result;
    if (take(withLineFeedsRestored(bytes), {CopyDamage::LineFeedsToCrLf, {}})) return result;
    std::vector<std::size_t> unplaced;
    auto restored = withCarriageReturnsRestored(bytes, forms.appInfoSize, forms.fits, unplaced);
    take(std::move(restored), {CopyDamage::CrLfToLineFeeds, unplaced});
    return result;
}

// The two ways into a load, the same for both databases: the database is emptied, the
// file's bytes are read (or the bytes given are taken), and `decode` reads the rest.
template <typename Database, typename Decode>
LoadResult loadDatabaseFile(Database& database, const std::string& path, const Decode& decode,
                            const CopyForms& forms) {
    database = Database{};
    PalmDatabaseReader reader;
    const LoadResult opened = reader.open(path);
    return opened.ok() ? decodeUndoingCopies(reader, database, decode, forms) : opened;
}

template <typename Database, typename Decode>
LoadResult loadDatabaseBytes(Database& database, std::vector<unsigned char> bytes,
                             const Decode& decode, const CopyForms& forms) {
    database = Database{};
    PalmDatabaseReader reader;
    reader.openBytes(std::move(bytes));
    return decodeUndoingCopies(reader, database, decode, forms);
}

}  // namespace zyn
