#pragma once

// The second witness beside the record list. The desktop software writes a
// database's records one after another in record-list order, right after the
// application-info block, with no gap; so the data area can be walked record by record
// without the list. Where the list has visibly failed (an entry pointing outside the
// data area or into the middle of a record, a sound record no entry claims, bytes no
// record holds), the walk names the damage and finds the records the list lost. A file
// where every byte of the data area belongs to a record the list claims is read as the
// list says, whatever its order and however its entries share records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/large_room.h"
#include "db/load_result.h"
#include "db/palm_database_reader.h"
#include "db/taken_records.h"

namespace zyn {

// What reading one record at an offset gave.
template <typename Record>
struct RecordRead {
    Record record{};
    std::size_t end = 0;                  // where its bytes end; the file size when it is cut short
    bool fixedWhole = false;              // the part before the texts lies inside the file
    bool textsWhole = false;              // and so does the NUL of every text
    bool extentKnown = true;              // false for a kind whose layout is unknown
    bool blank = false;                   // the fixed part is all zero bytes: wiped, not written
    std::size_t fixedSize = 0;            // the bytes before the texts
    std::optional<RecordDamage> content;  // why a whole record is not exported
    std::size_t contentDetail = 0;
    bool textCut = false;  // a text ran on into the next record and was cut where it starts
    // Its content was checked as its kind's is: false for a kind kept unexamined, which
    // bytes out of step easily mimic.
    bool checked = true;
    // Its fields alone tell it from others (a transaction's date, time, amount and keys);
    // otherwise all its bytes do (a list record's fields are often the same).
    bool fieldsIdentify = false;

    // A record the walk takes as one the desktop software wrote.
    bool sound() const { return fixedWhole && textsWhole && extentKnown && !blank && !content; }
};

// Where an entry points, as the walk sees it.
struct EntryFinding {
    std::size_t offset = 0;
    std::uint32_t uniqueId = 0;
    std::optional<RecordDamage> damage;  // past the end, outside the data area, cut...
    std::size_t detail = 0;
    std::optional<std::size_t> walkRecord;  // the walk's record starting at the offset
    std::size_t end = 0;                    // where the bytes it reads end
    bool readsRecord = false;               // it is stored from its own offset
};

struct WalkRecordSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// What the walk decided for one load.
struct WalkVerdict {
    // Per entry: the walk record found in its place, loaded with the entry's ID.
    std::vector<std::optional<std::size_t>> foundInPlace;
    // Walk records loaded with a stand-in ID, and after which entry they go (none:
    // before every entry).
    struct Rescue {
        std::size_t walkRecord = 0;
        std::optional<std::size_t> afterEntry;
    };
    std::vector<Rescue> rescued;
    std::vector<ByteStretch> unclaimed;
    std::size_t bytesAfterRecords = 0;
    std::size_t entriesSharingBytes = 0;
};

// The walk record whose bytes hold `offset` past their first byte, if any.
std::optional<std::size_t> recordAround(const std::vector<WalkRecordSpan>& walk,
                                        std::size_t offset);

// Sets each finding's walk record, damage for entries into a record or sharing one
// while a record lies unclaimed, and decides which records the walk rescues.
WalkVerdict judgeWalk(std::vector<EntryFinding>& entries, const std::vector<WalkRecordSpan>& walk,
                      std::size_t dataStart, std::size_t fileSize);

// The part of the data area an entry pointing at `offset` falls in.
std::optional<RecordDamage> placeOutsideData(std::size_t offset, std::size_t listEnd,
                                             std::size_t dataStart, std::size_t fileSize);

// Reads the record at `offset`, whose place ends at `nextStart` (the next offset an
// entry names, or the file's end). A text whose NUL was damaged runs on into the next
// record; when a sound record of a checked kind starts at `nextStart` and ends where an
// entry's place begins (`named`) or at the file's end, the list's offset wins over the text: it is
// cut there.
template <typename Layout, typename Named>
RecordRead<typename Layout::Record> readRecordAt(PalmDatabaseReader& reader, std::size_t offset,
                                                 std::size_t nextStart, const Named& named) {
    RecordRead<typename Layout::Record> read = Layout::read(reader, offset);
    if (read.sound() && read.end > nextStart && nextStart > offset + read.fixedSize) {
        const RecordRead<typename Layout::Record> next = Layout::read(reader, nextStart);
        if (next.sound() && next.checked && (named(next.end) || next.end == reader.size())) {
            reader.limitTexts(nextStart);
            RecordRead<typename Layout::Record> cut = Layout::read(reader, offset);
            reader.limitTexts(0);
            if (cut.sound()) {
                cut.textCut = true;
                return cut;
            }
        }
    }
    return read;
}

// Media hold a file in 512-byte sectors, and damage that writes other bytes over a
// file (a sector repeated, a cluster of another file) writes whole sectors.
inline constexpr std::size_t kSectorSize = 512;

// True for the doubts that say a record found without an entry names keys of another
// backup.
inline bool foreignDoubt(FoundRecordDoubt doubt) {
    return doubt == FoundRecordDoubt::AccountUnknown ||
           doubt == FoundRecordDoubt::TransferUnknown ||
           doubt == FoundRecordDoubt::CategoryUnknown || doubt == FoundRecordDoubt::CurrencyUnknown;
}

// Where a record that lost its end keeps its own bytes, and what it lost.
struct LostEnd {
    RecordDamage damage = RecordDamage::LostFixedEnd;
    std::size_t ownEnd = 0;  // its bytes before this one are its own
};

// Whether a record that does not fill its place (bytes no record holds, or a record
// that is no record of this backup, follow it) lost its end, and where: its own bytes
// end at its last non-zero byte (a wiped end) and no later than the first sector
// boundary inside it (bytes written over it from elsewhere start there). Its fields
// are whole when its own bytes reach into its texts.
template <typename Record>
LostEnd lostEnd(const RecordRead<Record>& read, std::size_t begin, const unsigned char* bytes) {
    std::size_t last = read.end;
    while (last > begin && bytes[last - 1] == 0) --last;
    const std::size_t boundary = (begin / kSectorSize + 1) * kSectorSize;
    const bool fieldsWhole = last > begin + read.fixedSize && boundary >= begin + read.fixedSize;
    return {fieldsWhole ? RecordDamage::LostTextsEnd : RecordDamage::LostFixedEnd,
            std::min(last, boundary)};
}

// A file laid out as the desktop software writes it (the entries in file order from the
// data start, each record sound and filling its place up to the next entry's, the last
// up to the end of the file) is read straight, without the walk's bookkeeping. False,
// with nothing stored, for any other file.
template <typename Layout, typename Database>
bool readInListOrder(PalmDatabaseReader& reader, const std::vector<RecordEntry>& entries,
                     std::size_t dataStart, LoadResult& result, Database& database) {
    if (entries.empty() || entries.size() != result.recordsListed ||
        entries.front().offset != dataStart) {
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t offset = entries[i].offset;
        const std::size_t next = i + 1 < entries.size() ? entries[i + 1].offset : reader.size();
        if (next <= offset) {
            Layout::clear(database);
            return false;
        }
        auto read = Layout::read(reader, offset);
        if (!read.sound() || read.end != next) {
            Layout::clear(database);
            return false;
        }
        Layout::store(database, std::move(read.record), entries[i].uniqueId(), offset);
    }
    result.recordsWhole = entries.size();
    return true;
}

// What the walk over one file's data area holds while it decides, step by step: the
// records it found, what each entry reads, and what stays unmatched.
template <typename Record>
struct DataAreaWalk {
    static constexpr std::size_t kNoRead = static_cast<std::size_t>(-1);

    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    // The offsets the entries name inside the data area, in file order: where the walk
    // picks up again after bytes that are not a sound record.
    std::vector<std::size_t> restarts;
    std::vector<WalkRecordSpan> walk;
    std::vector<RecordRead<Record>> walkReads;
    std::vector<EntryFinding> findings;
    // Only entries without a walk record read their own: few in a damaged file.
    std::vector<RecordRead<Record>> ownReads;
    std::vector<std::size_t> ownRead;  // per entry, its read in ownReads, or kNoRead
    WalkVerdict verdict;
    // Where bytes no record holds begin, in file order: a record ending there lost its end.
    std::vector<std::size_t> gapBegins;
    // Per walk record found without an entry (by its index), why it is not exported.
    std::unordered_map<std::size_t, DoubtfulRecord> doubts;
    std::optional<TakenRecords> taken;  // made when a record was found or lost its end

    std::size_t nextStart(std::size_t offset) const {
        const auto next = std::upper_bound(restarts.begin(), restarts.end(), offset);
        return next == restarts.end() ? size : *next;
    }
    bool named(std::size_t offset) const {
        return std::binary_search(restarts.begin(), restarts.end(), offset);
    }
    RecordRead<Record>& readOf(std::size_t i) {
        return findings[i].walkRecord ? walkReads[*findings[i].walkRecord] : ownReads[ownRead[i]];
    }
    std::optional<DoubtfulRecord> doubtOf(std::size_t record) const {
        const auto found = doubts.find(record);
        if (found == doubts.end()) return std::nullopt;
        return found->second;
    }
    std::optional<LostEnd> endDamage(const RecordRead<Record>& read, std::size_t begin) const {
        if (!std::binary_search(gapBegins.begin(), gapBegins.end(), read.end)) return std::nullopt;
        return lostEnd(read, begin, bytes);
    }
    // The entry's own record is exported whole so far.
    bool takenWhole(std::size_t i) const {
        const EntryFinding& finding = findings[i];
        if (finding.damage && !recordKeptDespite(*finding.damage)) return false;
        return finding.damage != RecordDamage::TextsCutShort && !verdict.foundInPlace[i];
    }
    bool lostItsEnd(std::size_t i) const {
        return findings[i].damage == RecordDamage::LostTextsEnd ||
               findings[i].damage == RecordDamage::LostFixedEnd;
    }
    // Records compare by their fields where those tell them apart: a sector repeated
    // over part of a record leaves another's fields before the rest of its texts.
    std::string_view recordBytes(std::size_t begin, const RecordRead<Record>& read) const {
        return std::string_view(reinterpret_cast<const char*>(bytes) + begin,
                                read.fieldsIdentify ? read.fixedSize : read.end - begin);
    }
    // A sector repeated over the data area may end inside a record the walk finds there:
    // its bytes up to the sector's end repeat a taken record's start.
    std::optional<DoubtfulRecord> repeatedStart(std::size_t begin,
                                                std::string_view compared) const {
        const std::size_t repeated = (begin / kSectorSize + 1) * kSectorSize - begin;
        if (repeated < TakenRecords::kStartCompared || repeated >= compared.size()) {
            return std::nullopt;
        }
        return taken->startingWith(compared.substr(0, repeated));
    }
};

// Walks the data area from its start, record by record, picking up at the next place
// an entry names after bytes that are not a sound record.
template <typename Layout>
void walkDataArea(PalmDatabaseReader& reader, std::size_t dataStart,
                  DataAreaWalk<typename Layout::Record>& state) {
    const auto named = [&state](std::size_t offset) { return state.named(offset); };
    const std::vector<std::size_t>& restarts = state.restarts;
    for (std::size_t position = dataStart; position < state.size;) {
        auto read = readRecordAt<Layout>(reader, position, state.nextStart(position), named);
        const auto inside = std::upper_bound(restarts.begin(), restarts.end(), position);
        if (read.sound()) {
            // A record that no entry names, holding a place an entry names where a sound
            // record of a checked kind (any kind at the data start) starts that ends at
            // another named place (or the file's end), is one made of bytes out of step
            // (the data start of a wrong record count, the zeros left after a record's
            // wiped end): the list's places win.
            if (!named(position) && inside != restarts.end() && *inside < read.end) {
                const auto there = Layout::read(reader, *inside);
                if (there.sound() && (there.checked || position == dataStart) &&
                    (named(there.end) || there.end == state.size)) {
                    position = *inside;
                    continue;
                }
            }
            state.walk.push_back({position, read.end});
            state.walkReads.push_back(std::move(read));
            position = state.walk.back().end;
            continue;
        }
        if (inside == restarts.end()) break;
        position = *inside;
    }
}

// What an entry's own record, read where the walk found none, tells of its damage.
template <typename Record>
void judgeOwnRead(const RecordRead<Record>& read, EntryFinding& finding) {
    if (!read.fixedWhole) {
        finding.damage = RecordDamage::CutShort;
    } else if (read.blank) {
        finding.damage = RecordDamage::ZeroedFixedPart;
    } else if (read.content) {
        finding.damage = read.content;
        finding.detail = read.contentDetail;
    } else if (!read.textsWhole) {
        finding.damage = RecordDamage::TextsCutShort;
    } else if (read.textCut) {
        finding.damage = RecordDamage::TextRanOn;
    }
}

// Each entry's record: the walk's when one starts there, otherwise read afresh.
template <typename Layout>
void findEntryRecords(PalmDatabaseReader& reader, const std::vector<RecordEntry>& entries,
                      std::size_t listEnd, std::size_t dataStart,
                      DataAreaWalk<typename Layout::Record>& state) {
    const auto named = [&state](std::size_t offset) { return state.named(offset); };
    reserveLargeRoom(state.findings, entries.size());
    state.findings.resize(entries.size());
    state.ownRead.assign(entries.size(), state.kNoRead);
    // Per place named, the first entry that read its bytes itself (every place an entry
    // names inside the data area is among the restarts).
    std::vector<std::optional<std::size_t>> firstReader(state.restarts.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EntryFinding& finding = state.findings[i];
        finding.offset = entries[i].offset;
        finding.uniqueId = entries[i].uniqueId();
        finding.damage = placeOutsideData(finding.offset, listEnd, dataStart, state.size);
        if (finding.damage) continue;
        const auto at = std::lower_bound(
            state.walk.begin(), state.walk.end(), finding.offset,
            [](const WalkRecordSpan& span, std::size_t offset) { return span.begin < offset; });
        if (at != state.walk.end() && at->begin == finding.offset) {
            finding.walkRecord = static_cast<std::size_t>(at - state.walk.begin());
            finding.end = at->end;
            if (state.walkReads[*finding.walkRecord].textCut) {
                finding.damage = RecordDamage::TextRanOn;
            }
            continue;
        }
        // A damaged record's bytes are read once: a later entry naming the same place
        // points at the first one's record. (Entries may share a whole record.)
        const auto place = static_cast<std::size_t>(
            std::lower_bound(state.restarts.begin(), state.restarts.end(), finding.offset) -
            state.restarts.begin());
        if (firstReader[place] && state.findings[*firstReader[place]].damage) {
            finding.damage = RecordDamage::SharesBytes;
            finding.detail = *firstReader[place] + 1;
            continue;
        }
        if (!firstReader[place]) firstReader[place] = i;
        auto read =
            readRecordAt<Layout>(reader, finding.offset, state.nextStart(finding.offset), named);
        // A record of unknown layout holds the bytes up to the next place named.
        if (!read.extentKnown) read.end = state.nextStart(finding.offset);
        finding.end = read.end;
        judgeOwnRead(read, finding);
        // An entry pointing into a record the walk found reads no record (judgeWalk says
        // so): its read is not kept. (An inserted sector puts thousands there.)
        if (recordAround(state.walk, finding.offset)) continue;
        state.ownRead[i] = state.ownReads.size();
        state.ownReads.push_back(std::move(read));
    }
}

// An entry's record that lost its end: named, and kept with the texts it holds up to
// where its own bytes end.
template <typename Layout>
void markLostEnd(PalmDatabaseReader& reader, DataAreaWalk<typename Layout::Record>& state,
                 std::size_t i, const LostEnd& lost) {
    EntryFinding& finding = state.findings[i];
    finding.damage = lost.damage;
    finding.detail = 0;
    if (lost.damage != RecordDamage::LostTextsEnd) return;
    reader.limitTexts(lost.ownEnd + 1);
    state.readOf(i).record = Layout::read(reader, finding.offset).record;
    reader.limitTexts(0);
}

// A record fills its place: one that ends where bytes no record holds begin lost its
// end. So did the last record when only zero bytes follow it (a cut file padded).
template <typename Layout>
void markRecordsEndingAtGaps(PalmDatabaseReader& reader,
                             DataAreaWalk<typename Layout::Record>& state) {
    const WalkVerdict& verdict = state.verdict;
    for (const ByteStretch& stretch : verdict.unclaimed) state.gapBegins.push_back(stretch.begin);
    const unsigned char* const end = state.bytes + state.size;
    if (verdict.bytesAfterRecords > 0 &&
        std::all_of(end - verdict.bytesAfterRecords, end,
                    [](unsigned char byte) { return byte == 0; })) {
        state.gapBegins.push_back(state.size - verdict.bytesAfterRecords);
    }
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        if (!state.takenWhole(i)) continue;
        if (const auto lost = state.endDamage(state.readOf(i), state.findings[i].offset)) {
            markLostEnd<Layout>(reader, state, i, *lost);
        }
    }
}

// A walk record found in an entry's place is that entry's record unless it is of a kind
// kept unexamined, of another backup, or a copy of a record taken (whole, or its start
// up to a sector's end): then it is found without an entry.
template <typename Record, typename Foreign>
void dropDoubtfulFoundInPlace(DataAreaWalk<Record>& state, const Foreign& foreign) {
    WalkVerdict& verdict = state.verdict;
    bool dropped = false;
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        if (!verdict.foundInPlace[i]) continue;
        const std::size_t record = *verdict.foundInPlace[i];
        const RecordRead<Record>& read = state.walkReads[record];
        const std::size_t begin = state.walk[record].begin;
        const std::string_view compared = state.recordBytes(begin, read);
        if (read.checked && !foreign(read.record) && !state.repeatedStart(begin, compared) &&
            state.taken->take(compared, {0, 0, FoundRecordDoubt::CopyOfEntry, i + 1}).second) {
            continue;
        }
        verdict.foundInPlace[i].reset();
        verdict.rescued.push_back({record, i});
        dropped = true;
    }
    if (dropped) {
        std::stable_sort(verdict.rescued.begin(), verdict.rescued.end(),
                         [](const WalkVerdict::Rescue& a, const WalkVerdict::Rescue& b) {
                             return a.afterEntry < b.afterEntry;
                         });
    }
}

// A record the walk found that is a copy of one already taken (a sector written twice)
// is evidence, not a record: copies of the entries' own records, then of the records
// found before it. So is one of another backup.
template <typename Record, typename Foreign>
void judgeFoundRecords(DataAreaWalk<Record>& state, const Foreign& foreign) {
    WalkVerdict& verdict = state.verdict;
    const bool anyFoundInPlace =
        std::any_of(verdict.foundInPlace.begin(), verdict.foundInPlace.end(),
                    [](const std::optional<std::size_t>& found) { return found.has_value(); });
    bool anyLostEnd = false;
    for (std::size_t i = 0; i < state.findings.size() && !anyLostEnd; ++i) {
        anyLostEnd = state.lostItsEnd(i);
    }
    if (verdict.rescued.empty() && !anyFoundInPlace && !anyLostEnd) return;
    state.taken.emplace(state.findings.size() + verdict.rescued.size());
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        const EntryFinding& finding = state.findings[i];
        if (!finding.damage || (recordKeptDespite(*finding.damage) &&
                                *finding.damage != RecordDamage::TextsCutShort)) {
            state.taken->take(state.recordBytes(finding.offset, state.readOf(i)),
                              {0, 0, FoundRecordDoubt::CopyOfEntry, i + 1});
        }
    }
    dropDoubtfulFoundInPlace(state, foreign);
    std::vector<std::size_t> found;
    for (const WalkVerdict::Rescue& rescue : verdict.rescued) found.push_back(rescue.walkRecord);
    std::sort(found.begin(), found.end());
    for (const std::size_t record : found) {
        const std::size_t begin = state.walk[record].begin;
        const std::string_view compared = state.recordBytes(begin, state.walkReads[record]);
        if (const auto copy = state.repeatedStart(begin, compared)) {
            state.doubts[record] = *copy;
            continue;
        }
        const auto [first, added] =
            state.taken->take(compared, {0, 0, FoundRecordDoubt::CopyOfFound, begin});
        if (!added) {
            state.doubts[record] = first;
        } else if (const auto doubt = foreign(state.walkReads[record].record)) {
            state.doubts[record] = DoubtfulRecord{0, 0, *doubt, 0};
        }
    }
}

// Whether the bytes of a record [begin, end) were written over from a sector boundary
// inside it on (or all of them), given the doubtful found record that follows it: they
// repeat the bytes before the copy's original (a sector repeated), or the follower is
// of another backup or of a kind kept unexamined, which bytes out of step easily mimic.
template <typename Record>
bool writtenOver(const DataAreaWalk<Record>& state, std::size_t begin, std::size_t end,
                 std::size_t follower) {
    const std::size_t boundary = std::min((begin / kSectorSize + 1) * kSectorSize, end);
    const std::optional<DoubtfulRecord> doubt = state.doubtOf(follower);
    if (!doubt || foreignDoubt(doubt->doubt)) return boundary < end;
    std::size_t original = 0;
    if (doubt->doubt == FoundRecordDoubt::CopyOfEntry) {
        original = state.findings[doubt->detail - 1].offset;
    } else if (doubt->doubt == FoundRecordDoubt::CopyOfFound) {
        original = doubt->detail;
    } else {
        return false;
    }
    const std::size_t shift = end - original;
    const std::size_t from = boundary < end ? boundary : begin;
    return original < end && from >= shift &&
           std::equal(state.bytes + from, state.bytes + end, state.bytes + from - shift);
}

// Nor does a record fill its place when a record the walk found without an entry that
// is no record of this backup follows it before the next entry's place and wrote over
// it.
template <typename Layout>
void markRecordsWrittenOver(PalmDatabaseReader& reader,
                            DataAreaWalk<typename Layout::Record>& state) {
    std::vector<std::pair<std::size_t, std::size_t>> doubtfulBegins;  // begin, walk record
    for (const WalkVerdict::Rescue& rescue : state.verdict.rescued) {
        const std::size_t w = rescue.walkRecord;
        if (state.doubts.contains(w) || !state.walkReads[w].checked) {
            doubtfulBegins.emplace_back(state.walk[w].begin, w);
        }
    }
    if (doubtfulBegins.empty()) return;
    std::sort(doubtfulBegins.begin(), doubtfulBegins.end());
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        if (!state.takenWhole(i)) continue;
        const std::size_t begin = state.findings[i].offset;
        const auto& read = state.readOf(i);
        if (read.end == state.nextStart(begin)) continue;
        const auto follower = std::lower_bound(doubtfulBegins.begin(), doubtfulBegins.end(),
                                               std::pair<std::size_t, std::size_t>(read.end, 0));
        if (follower == doubtfulBegins.end() || follower->first != read.end) continue;
        if (writtenOver(state, begin, read.end, follower->second)) {
            markLostEnd<Layout>(reader, state, i, lostEnd(read, begin, state.bytes));
        }
    }
}

// An entry's record that lost its end and repeats the fields of an earlier entry's
// record is that record's copy (a sector repeated at the place of another).
template <typename Record>
void markCopiesOfRecords(DataAreaWalk<Record>& state) {
    if (!state.taken) return;
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        if (!state.lostItsEnd(i)) continue;
        EntryFinding& finding = state.findings[i];
        const auto copy = state.taken->find(state.recordBytes(finding.offset, state.readOf(i)));
        if (copy && copy->doubt == FoundRecordDoubt::CopyOfEntry && copy->detail < i + 1) {
            finding.damage = RecordDamage::CopyOfRecord;
            finding.detail = copy->detail;
        }
    }
}

// Stores the records found without an entry that go after `entry` (none: before every
// entry), from `next` on in the rescues (which come sorted that way): each exported
// and named as found, or, when in doubt, set aside and named with its doubt.
template <typename Layout, typename Database>
void storeRescuedAfter(DataAreaWalk<typename Layout::Record>& state,
                       std::optional<std::size_t> entry, std::size_t& next, LoadResult& result,
                       Database& database) {
    using Record = typename Layout::Record;
    const std::vector<WalkVerdict::Rescue>& rescued = state.verdict.rescued;
    for (; next < rescued.size() && rescued[next].afterEntry == entry; ++next) {
        const std::size_t record = rescued[next].walkRecord;
        const std::size_t begin = state.walk[record].begin;
        const std::uint32_t standIn = standInUniqueId(begin);
        const std::optional<LostEnd> lost = state.endDamage(state.walkReads[record], begin);
        if (!state.doubts.contains(record) && lost && lost->damage == RecordDamage::LostFixedEnd) {
            state.doubts[record] = DoubtfulRecord{0, 0, FoundRecordDoubt::LostFixedEnd, 0};
        }
        const Record& found = state.walkReads[record].record;
        if (const auto doubt = state.doubtOf(record)) {
            result.quarantinedRecords.push_back({begin, standIn, doubt->doubt, doubt->detail});
            Layout::setAside(database, Record(found), standIn, begin);
            continue;
        }
        result.rescuedRecords.push_back({begin, standIn});
        Layout::store(database, Record(found), standIn, begin);
    }
}

// Stores an entry's record as its finding says, and names its damage.
template <typename Layout, typename Database>
void storeEntryRecord(DataAreaWalk<typename Layout::Record>& state, std::size_t i,
                      LoadResult& result, Database& database) {
    using Record = typename Layout::Record;
    const EntryFinding& finding = state.findings[i];
    const std::size_t position = i + 1;
    if (const auto found = state.verdict.foundInPlace[i]) {
        const std::size_t begin = state.walk[*found].begin;
        result.damagedRecords.push_back(
            {position, *finding.damage, finding.detail, true, finding.offset, begin});
        Layout::store(database, Record(state.walkReads[*found].record), finding.uniqueId, begin);
        return;
    }
    const bool readOwn = finding.walkRecord || state.ownRead[i] != state.kNoRead;
    if (!finding.damage) {
        ++result.recordsWhole;
        Layout::store(database, Record(state.readOf(i).record), finding.uniqueId, finding.offset);
        return;
    }
    result.addDamage(position, *finding.damage, finding.detail, finding.offset);
    // Nothing of its own to keep when it lost its record.
    if (!readOwn || entryLostItsRecord(*finding.damage)) return;
    // Kept with the texts the file holds; the others are kept aside, unexported.
    Record own(state.readOf(i).record);
    if (recordKeptDespite(*finding.damage)) {
        Layout::store(database, std::move(own), finding.uniqueId, finding.offset);
    } else {
        Layout::setAside(database, std::move(own), finding.uniqueId, finding.offset);
    }
}

// Reads every record of a database: the entries' records as the list gives them, and
// the walk's. `Layout` gives `read(reader, offset)`, a RecordRead,
// `store(database, record, uniqueId, offset)`, `setAside` (the same for a record left
// out) and `clear(database)`, which drops every record stored; `listEnd` and `dataStart`
// are where the record list (with its filler) and the application-info block end.
// `foreign(record)` tells why a record found without an entry is no record of this
// backup (its keys name none of its records), or none.
template <typename Layout, typename Database, typename Foreign>
void loadRecords(PalmDatabaseReader& reader, const std::vector<RecordEntry>& entries,
                 std::size_t listEnd, std::size_t dataStart, LoadResult& result, Database& database,
                 const Foreign& foreign) {
    if (readInListOrder<Layout>(reader, entries, dataStart, result, database)) return;
    DataAreaWalk<typename Layout::Record> state;
    state.bytes = reader.bytes().data.get();
    state.size = reader.size();
    for (const RecordEntry& entry : entries) {
        if (entry.offset >= dataStart && entry.offset < state.size) {
            state.restarts.push_back(entry.offset);
        }
    }
    std::sort(state.restarts.begin(), state.restarts.end());
    state.restarts.erase(std::unique(state.restarts.begin(), state.restarts.end()),
                         state.restarts.end());
    // Room for the records damage adds (a sector written twice holds a few), so the
    // reads are never moved: room not written costs no memory.
    const std::size_t expected = entries.size() + entries.size() / 8 + 16;
    reserveLargeRoom(state.walk, expected);
    reserveLargeRoom(state.walkReads, expected);

    walkDataArea<Layout>(reader, dataStart, state);
    findEntryRecords<Layout>(reader, entries, listEnd, dataStart, state);
    state.verdict = judgeWalk(state.findings, state.walk, dataStart, state.size);
    markRecordsEndingAtGaps<Layout>(reader, state);
    judgeFoundRecords(state, foreign);
    markRecordsWrittenOver<Layout>(reader, state);
    markCopiesOfRecords(state);

    // The records in list order, each rescued record after the entry it follows.
    std::size_t nextRescue = 0;
    storeRescuedAfter<Layout>(state, std::nullopt, nextRescue, result, database);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        storeEntryRecord<Layout>(state, i, result, database);
        storeRescuedAfter<Layout>(state, i, nextRescue, result, database);
    }
    // Listed entries the record list did not deliver come last.
    for (std::size_t i = entries.size(); i < result.recordsListed; ++i) {
        result.addDamage(i + 1, RecordDamage::NotInList);
    }
    std::sort(result.quarantinedRecords.begin(), result.quarantinedRecords.end(),
              [](const DoubtfulRecord& a, const DoubtfulRecord& b) { return a.offset < b.offset; });
    result.unclaimedBytes = state.verdict.unclaimed;
    result.bytesAfterRecords = state.verdict.bytesAfterRecords;
    result.entriesSharingBytes = state.verdict.entriesSharingBytes;
}

}  // namespace zyn
