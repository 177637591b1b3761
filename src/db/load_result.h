#pragma once

// What one database load did: whether the file was taken, what of it was lost, what
// was found without the record list's help, and how all of that reads for a person.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

enum class LoadStatus {
    Loaded,
    CannotRead,      // the file cannot be opened or read; systemError tells why
    NotRegularFile,  // a folder, a device or anything else that is not a plain file
    TooLarge,        // larger than kMaximumDatabaseFileSize
    OutOfMemory,     // the system gave too little memory to hold what the file holds
    CutShort,        // too short to hold its 78-byte header; fileSize tells how long
    CreatorDiffers,
    TypeDiffers,
};

// Far beyond any backup: a full database is under 8 MB.
inline constexpr std::size_t kMaximumDatabaseFileSize = 256u * 1024u * 1024u;

// Why an entry of the record list gave no record of its own, or gave one the export
// leaves out or keeps with less than it holds.
enum class RecordDamage {
    PastTheEnd,       // the entry points at or past the end of the file: nothing is stored
    CutShort,         // the file ends inside the record's fixed part: nothing is stored
    TextsCutShort,    // the file ends inside the record's texts: kept with the texts it has
    NotInList,        // the record list ended before this entry: not a record at all
    IntoHeader,       // the entry points into the header
    IntoRecordList,   // the entry points into the record list
    IntoAppInfo,      // the entry points into the application-info block
    IntoRecord,       // the entry points into the middle of another record
    SharesBytes,      // the entry points at the record of entry `detail` while another
                      // record lies unclaimed
    UnknownKind,      // a kind (`detail`) that no sequence takes
    ImpossibleDate,   // an ordinary transaction dated or timed outside the calendar
    NotFinite,        // an amount or a rate that is not a finite number
    AmountTooLarge,   // an amount of 10^12 or more, beyond any handheld's display
    ZeroedFixedPart,  // the part before the texts is all zero bytes: wiped, not written
    LostFixedEnd,     // ends early before bytes no record holds, its last non-zero byte in
                      // the part before the texts: that part may be overwritten
    LostTextsEnd,     // ends early before bytes no record holds, its last non-zero byte in
                      // its texts: kept with the texts it has
    TextRanOn,        // a text ran past the next entry's offset, where a sound record
                      // starts: cut there, and kept
    CopyOfRecord,     // lost its end and repeats the fields of entry `detail`'s record:
                      // a copy of it
};

// True for damage that leaves the record's entry without a record of its own: the
// walk over the data area may then find that record in its place.
bool entryLostItsRecord(RecordDamage damage);

// True for damage with which the record is still exported (with the texts it has).
bool recordKeptDespite(RecordDamage damage);

struct DamagedRecord {
    std::size_t position = 0;  // in the record list, 1 for its first entry
    RecordDamage damage = RecordDamage::PastTheEnd;
    std::size_t detail = 0;  // the kind, or the entry whose record it points at
    // The entry's own record was found where it belongs and loaded with the entry's
    // unique ID.
    bool foundInPlace = false;
    std::size_t offset = 0;   // as the entry gives it
    std::size_t foundAt = 0;  // where the record found in its place starts
    bool operator==(const DamagedRecord&) const = default;
};

// A sound record the walk found that no entry claims and that took no entry's place:
// loaded with a stand-in unique ID made from its offset.
struct RescuedRecord {
    std::size_t offset = 0;
    std::uint32_t uniqueId = 0;
    bool operator==(const RescuedRecord&) const = default;
};

// Why a record the walk found without an entry is not exported: it is evidence of
// what the file holds, not a record of this backup.
enum class FoundRecordDoubt {
    LostFixedEnd,     // it ends where bytes no record holds begin, in its fields
    AccountUnknown,   // its account key names no account of this backup
    TransferUnknown,  // its transfer account key names no account of this backup
    CategoryUnknown,  // its category key names no category of this backup
    CurrencyUnknown,  // its currency key names no currency of this backup
    CopyOfEntry,      // a byte copy of the record of entry `detail`
    CopyOfFound,      // a byte copy of the record found at byte `detail`
};

// A record found without an entry that is not exported; written to the damaged
// records only.
struct DoubtfulRecord {
    std::size_t offset = 0;
    std::uint32_t uniqueId = 0;
    FoundRecordDoubt doubt = FoundRecordDoubt::LostFixedEnd;
    std::size_t detail = 0;
    bool operator==(const DoubtfulRecord&) const = default;
};

// Bytes [begin, end) of the data area that no record holds.
struct ByteStretch {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const ByteStretch&) const = default;
};

// A header whose identity is a few bits from this database's, or zero bytes: damage,
// not another program's file, when sound records back it.
struct HeaderDamage {
    std::array<char, 4> type{};     // as the header holds it
    std::array<char, 4> creator{};  // as the header holds it
    bool typeDamaged = false;
    bool creatorDamaged = false;
    // The record count the header gave, when the record list showed it lost; the
    // list's own count is then recordsListed.
    std::optional<std::size_t> countLost;
    std::string_view databaseName;  // "transaction database"
    bool operator==(const HeaderDamage&) const = default;
};

// What copying did to a file that was read with it undone.
enum class CopyDamage {
    MacBinary,        // a 128-byte MacBinary header before it
    LineFeedsToCrLf,  // every line feed made CR LF
    CrLfToLineFeeds,  // every CR LF made a line feed
};

struct CopyRepair {
    CopyDamage damage = CopyDamage::MacBinary;
    // Records (1 for the first entry) whose lost carriage returns could not be placed.
    std::vector<std::size_t> unplaced;
    bool operator==(const CopyRepair&) const = default;
};

// How many records of one kind the load keeps for the export.
struct LoadedCount {
    std::string_view singular;
    std::string_view plural;
    std::size_t count = 0;
};

struct LoadResult {
    LoadStatus status = LoadStatus::CannotRead;
    // The system's error number when the file could not be read (0 when it gave none).
    int systemError = 0;
    // The loader's own message for a creator or type that differs; empty otherwise.
    std::string_view refusalMessage;
    std::size_t fileSize = 0;
    std::optional<HeaderDamage> headerDamage;
    std::optional<CopyRepair> copyRepair;

    // The record count the header gives, and how many of its entries gave a record
    // read whole that is loaded.
    std::size_t recordsListed = 0;
    std::size_t recordsWhole = 0;
    // In record-list order.
    std::vector<DamagedRecord> damagedRecords;
    // In file order.
    std::vector<RescuedRecord> rescuedRecords;
    // In file order.
    std::vector<DoubtfulRecord> quarantinedRecords;
    std::vector<ByteStretch> unclaimedBytes;
    bool appInfoCutShort = false;
    std::vector<LoadedCount> loaded;

    // Notes that tell of no loss.
    std::uint32_t appInfoOffset = 0;  // as the header gives it
    std::size_t appInfoStart = 0;     // where the block lies
    std::size_t bytesAfterRecords = 0;
    std::size_t entriesSharingBytes = 0;  // entries reading an earlier entry's record

    bool ok() const { return status == LoadStatus::Loaded; }
    // True when a loaded file lost something to damage, or needed rescue.
    bool damaged() const {
        return copyRepair || headerDamage || appInfoCutShort || !damagedRecords.empty() ||
               !rescuedRecords.empty() || !quarantinedRecords.empty() || !unclaimedBytes.empty();
    }

    void addDamage(std::size_t position, RecordDamage damage, std::size_t detail = 0,
                   std::size_t offset = 0) {
        damagedRecords.push_back({position, damage, detail, false, offset, 0});
    }
};

// The stand-in unique ID of a record found without an entry: above every 24-bit ID,
// and the same for the same file on every export.
inline constexpr std::uint32_t kRescuedIdBase = 0x80000000u;
inline std::uint32_t standInUniqueId(std::size_t offset) {
    return kRescuedIdBase + static_cast<std::uint32_t>(offset);
}

// Why a file that was not loaded could not be read: the system's words, or what the
// file is. Empty for a loaded file and for the two identity refusals.
std::string readFailureReason(const LoadResult& result);

// The message of a file that was refused: the loader's identity message, or, for a
// file cut short, the file named with its length. Empty for other results.
std::string refusalText(const LoadResult& result, std::string_view fileName);

// The one account of a load, as phrases a person reads, for every front end: what
// was lost and why, what was found and loaded in spite of the record list, and what
// the export then holds. Empty when nothing is damaged. Runs of one kind of damage
// are named once ("records 66 to 65535 are not in the record list"); past a few
// runs only their number is given.
std::vector<std::string> damageReport(const LoadResult& result);
// What befell one damaged record, without its position: "lies past the end of the
// file", "points into the header and its record was found in its place".
std::string recordDamageText(const DamagedRecord& record);
// Why a record found without an entry was not exported: "found without an entry; its
// account key names no account of this backup".
std::string doubtfulRecordText(const DoubtfulRecord& record);
// The same phrases as one line, joined by "; ".
std::string damageReportLine(const LoadResult& result);
// What the file holds that loses nothing but tells of its history: the header's
// application-info offset disagreeing with the block's place, bytes after the last
// record, entries sharing one record.
std::vector<std::string> loadNotes(const LoadResult& result);

}  // namespace zyn
