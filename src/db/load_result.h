#pragma once

// What one database load did: whether the file was taken, and what of it was lost.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

enum class LoadStatus {
    Loaded,
    CannotRead,      // the file cannot be opened or read; systemError tells why
    NotRegularFile,  // a folder, a device or anything else that is not a plain file
    TooLarge,        // larger than kMaximumDatabaseFileSize
    CreatorDiffers,
    TypeDiffers,
};

// Far beyond any backup: a full database is under 8 MB.
inline constexpr std::size_t kMaximumDatabaseFileSize = 256u * 1024u * 1024u;

enum class RecordDamage {
    PastTheEnd,  // the entry points at or past the end of the file: nothing is stored
    CutShort,    // the file ends inside the record: what was read whole is kept
    NotInList,   // the record list ended before this entry: not a record at all
};

struct DamagedRecord {
    std::size_t position = 0;  // in the record list, 1 for its first entry
    RecordDamage damage = RecordDamage::PastTheEnd;
    bool operator==(const DamagedRecord&) const = default;
};

struct LoadResult {
    LoadStatus status = LoadStatus::CannotRead;
    // The system's error number when the file could not be read (0 when it gave none).
    int systemError = 0;
    // The loader's own message for a creator or type that differs; empty otherwise.
    std::string_view refusalMessage;

    // The record count the header gives, and how many records were read whole
    // (records of a kind no sequence keeps included).
    std::size_t recordsListed = 0;
    std::size_t recordsWhole = 0;
    // In record-list order.
    std::vector<DamagedRecord> damagedRecords;
    bool headerCutShort = false;
    bool appInfoCutShort = false;

    bool ok() const { return status == LoadStatus::Loaded; }
    // True when a loaded file lost something to damage.
    bool damaged() const { return headerCutShort || appInfoCutShort || !damagedRecords.empty(); }

    void addDamage(std::size_t position, RecordDamage damage) {
        damagedRecords.push_back({position, damage});
    }
};

// Why a file that was not loaded could not be read: the system's words, or what the
// file is. Empty for a loaded file and for the two refusals.
std::string readFailureReason(const LoadResult& result);

// What the damage of a loaded file is, for a person: "2 of 60 records are damaged
// (record 32 lies past the end of the file; record 60 is cut short)"; runs of one
// kind are named once ("records 66 to 65535 are not in the record list"), and past a
// few runs only their number is given. Without positions only the counts are given.
// Empty when nothing is damaged.
std::string describeDamage(const LoadResult& result, bool withPositions);

}  // namespace zyn
