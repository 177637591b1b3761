#include "db/data_area_walk.h"

#include <iterator>

#include "db/large_room.h"

namespace zyn {

namespace {

constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

// Reads the record at `offset`, whose place ends at `nextStart` (the next offset an
// entry names, or the file's end). A text whose NUL was damaged runs on into the next
// record; when a sound record of a checked kind starts at `nextStart` and ends where an
// entry's place begins or at the file's end, the list's offset wins over the text: it
// is cut there.
RecordFacts readRecordAt(const DataAreaWalk& state, std::size_t offset, std::size_t nextStart) {
    const RecordKind& kind = *state.kind;
    RecordFacts read = kind.read({offset, 0});
    if (read.sound() && read.end > nextStart && nextStart > offset + read.fixedSize) {
        const RecordFacts next = kind.read({nextStart, 0});
        if (next.sound() && next.checked && (state.named(next.end) || next.end == state.size)) {
            RecordFacts cut = kind.read({offset, nextStart});
            if (cut.sound()) {
                cut.textCut = true;
                return cut;
            }
        }
    }
    return read;
}

// A record that no entry names, holding a place an entry names (`inside`) where a sound
// record of a checked kind (any kind at the data start) starts that ends at another
// named place (or the file's end), is one made of bytes out of step (the data start of
// a wrong record count, the zeros left after a record's wiped end): the list's places
// win.
bool outOfStep(const DataAreaWalk& state, std::size_t inside, bool atDataStart) {
    const RecordFacts there = state.kind->read({inside, 0});
    return there.sound() && (there.checked || atDataStart) &&
           (state.named(there.end) || there.end == state.size);
}

// What an entry's own record, read where the walk found none, tells of its damage.
void judgeOwnRead(const RecordFacts& read, EntryFinding& finding) {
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

// The first of `values` (ascending by `key`) at or after `offset`, searched from `from`
// on when `offset` lies past the value before it: entries mostly come in file order,
// so the search mostly takes a step or two.
template <typename Value, typename Key>
std::size_t firstAtOrAfter(const std::vector<Value>& values, std::size_t offset, std::size_t from,
                           const Key& key) {
    if (from > values.size() || (from > 0 && key(values[from - 1]) >= offset)) from = 0;
    constexpr std::size_t kSteps = 8;
    for (const std::size_t last = std::min(values.size(), from + kSteps); from < last; ++from) {
        if (key(values[from]) >= offset) return from;
    }
    const auto at = std::lower_bound(
        values.begin() + static_cast<std::ptrdiff_t>(from), values.end(), offset,
        [&key](const Value& value, std::size_t wanted) { return key(value) < wanted; });
    return static_cast<std::size_t>(at - values.begin());
}

// Where the entries stand in the walk and among the places named, as they are taken in
// list order.
struct EntryCursor {
    std::size_t walk = 0;   // the first walk record at or after the entry's offset
    std::size_t place = 0;  // the entry's offset among the restarts

    void moveTo(const DataAreaWalk& state, std::size_t offset) {
        walk = firstAtOrAfter(state.walk, offset, walk,
                              [](const WalkRecordSpan& span) { return span.begin; });
        place = firstAtOrAfter(state.restarts, offset, place,
                               [](std::size_t restart) { return restart; });
    }
    std::optional<std::size_t> recordAt(const DataAreaWalk& state, std::size_t offset) const {
        if (walk < state.walk.size() && state.walk[walk].begin == offset) return walk;
        return std::nullopt;
    }
    // The walk record holding `offset` past its first byte (none starts there).
    bool insideRecord(const DataAreaWalk& state, std::size_t offset) const {
        return walk > 0 && state.walk[walk - 1].begin < offset && offset < state.walk[walk - 1].end;
    }
    std::size_t nextStart(const DataAreaWalk& state) const {
        return place + 1 < state.restarts.size() ? state.restarts[place + 1] : state.size;
    }
};

// Entry i's record where the walk found none starting at its offset: read afresh,
// unless an earlier entry naming the same place read damage there.
void readOwnRecord(DataAreaWalk& state, std::size_t i, const EntryCursor& cursor,
                   std::vector<std::uint32_t>& firstReader) {
    EntryFinding& finding = state.findings[i];
    // A damaged record's bytes are read once: a later entry naming the same place points
    // at the first one's record. (Entries may share a whole record.)
    std::uint32_t& first = firstReader[cursor.place];
    if (first != kNoEntry && state.findings[first].damage) {
        finding.damage = RecordDamage::SharesBytes;
        finding.detail = first + 1;
        return;
    }
    if (first == kNoEntry) first = static_cast<std::uint32_t>(i);
    const std::size_t nextStart = cursor.nextStart(state);
    RecordFacts read = readRecordAt(state, finding.offset, nextStart);
    // A record of unknown layout holds the bytes up to the next place named.
    if (!read.extentKnown) read.end = nextStart;
    finding.end = read.end;
    judgeOwnRead(read, finding);
    // An entry pointing into a record the walk found reads no record (judgeWalk says so):
    // its read is not kept. (An inserted sector puts thousands there.)
    if (cursor.insideRecord(state, finding.offset)) return;
    state.ownRead[i] = state.ownReads.size();
    state.ownReads.push_back(read);
}

// Stores the records found without an entry that go after `entry` (none: before every
// entry), from `next` on in the rescues (which come sorted that way): each exported
// and named as found, or, when in doubt, set aside and named with its doubt.
void storeRescuedAfter(DataAreaWalk& state, std::optional<std::size_t> entry, std::size_t& next,
                       LoadResult& result) {
    const std::vector<WalkVerdict::Rescue>& rescued = state.verdict.rescued;
    for (; next < rescued.size() && rescued[next].afterEntry == entry; ++next) {
        const std::size_t record = rescued[next].walkRecord;
        const std::size_t begin = state.walk[record].begin;
        const std::uint32_t standIn = standInUniqueId(begin);
        const std::optional<LostEnd> lost = state.endDamage(state.walkShape(record), begin);
        if (!state.doubts.contains(record) && lost && lost->damage == RecordDamage::LostFixedEnd) {
            state.doubts[record] = DoubtfulRecord{0, 0, FoundRecordDoubt::LostFixedEnd, 0};
        }
        const std::optional<DoubtfulRecord> doubt = state.doubtOf(record);
        if (doubt) {
            result.quarantinedRecords.push_back({begin, standIn, doubt->doubt, doubt->detail});
        } else {
            result.rescuedRecords.push_back({begin, standIn});
        }
        state.kind->store(state.walkPlace(record), standIn, !doubt);
    }
}

// Stores an entry's record as its finding says, and names its damage.
void storeEntryRecord(const DataAreaWalk& state, std::size_t i, LoadResult& result) {
    const EntryFinding& finding = state.findings[i];
    const std::size_t position = i + 1;
    if (const auto found = state.verdict.foundInPlace[i]) {
        const std::size_t begin = state.walk[*found].begin;
        result.damagedRecords.push_back(
            {position, *finding.damage, finding.detail, true, finding.offset, begin});
        state.kind->store(state.walkPlace(*found), finding.uniqueId, true);
        return;
    }
    const bool readOwn = finding.walkRecord || state.ownRead[i] != state.kNoRead;
    if (!finding.damage) {
        ++result.recordsWhole;
        state.kind->store(state.entryPlace(i), finding.uniqueId, true);
        return;
    }
    result.addDamage(position, *finding.damage, finding.detail, finding.offset);
    // Nothing of its own to keep when it lost its record.
    if (!readOwn || entryLostItsRecord(*finding.damage)) return;
    // Kept with the texts the file holds; the others are kept aside, unexported.
    state.kind->store(state.entryPlace(i), finding.uniqueId, recordKeptDespite(*finding.damage));
}

// The offsets the entries name inside the data area, in file order.
std::vector<std::size_t> restartsOf(const std::vector<RecordEntry>& entries, std::size_t dataStart,
                                    std::size_t size) {
    std::vector<std::size_t> restarts;
    for (const RecordEntry& entry : entries) {
        if (entry.offset >= dataStart && entry.offset < size) restarts.push_back(entry.offset);
    }
    std::sort(restarts.begin(), restarts.end());
    restarts.erase(std::unique(restarts.begin(), restarts.end()), restarts.end());
    return restarts;
}

}  // namespace

LostEnd lostEnd(const RecordShape& read, std::size_t begin, const unsigned char* bytes) {
    std::size_t last = read.end;
    while (last > begin && bytes[last - 1] == 0) --last;
    const std::size_t boundary = (begin / kSectorSize + 1) * kSectorSize;
    const bool fieldsWhole = last > begin + read.fixedSize && boundary >= begin + read.fixedSize;
    return {fieldsWhole ? RecordDamage::LostTextsEnd : RecordDamage::LostFixedEnd,
            std::min(last, boundary)};
}

// Walks the data area from its start, record by record, picking up at the next place
// an entry names after bytes that are not a sound record.
void walkDataArea(std::size_t dataStart, DataAreaWalk& state) {
    const std::vector<std::size_t>& restarts = state.restarts;
    // The first place named past the position: the position only grows, so it only moves
    // on.
    auto inside = restarts.begin();
    for (std::size_t position = dataStart; position < state.size;) {
        while (inside != restarts.end() && *inside <= position) ++inside;
        const bool positionNamed = inside != restarts.begin() && *std::prev(inside) == position;
        const std::size_t nextStart = inside == restarts.end() ? state.size : *inside;
        const RecordFacts read = readRecordAt(state, position, nextStart);
        if (read.sound()) {
            if (!positionNamed && inside != restarts.end() && *inside < read.end &&
                outOfStep(state, *inside, position == dataStart)) {
                position = *inside;
                continue;
            }
            state.walk.push_back({position, read.end});
            state.walkMarks.push_back({static_cast<std::uint32_t>(read.fixedSize), read.checked,
                                       read.fieldsIdentify, read.textCut});
            position = read.end;
            continue;
        }
        if (inside == restarts.end()) break;
        position = *inside;
    }
}

// Each entry's record: the walk's when one starts there, otherwise read afresh.
void findEntryRecords(const std::vector<RecordEntry>& entries, std::size_t listEnd,
                      std::size_t dataStart, DataAreaWalk& state) {
    reserveLargeRoom(state.findings, entries.size());
    state.findings.resize(entries.size());
    state.ownRead.assign(entries.size(), state.kNoRead);
    // Per place named, the first entry that read its bytes itself (every place an entry
    // names inside the data area is among the restarts).
    std::vector<std::uint32_t> firstReader(state.restarts.size(), kNoEntry);
    EntryCursor cursor;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EntryFinding& finding = state.findings[i];
        finding.offset = entries[i].offset;
        finding.uniqueId = entries[i].uniqueId();
        finding.damage = placeOutsideData(finding.offset, listEnd, dataStart, state.size);
        if (finding.damage) continue;
        cursor.moveTo(state, finding.offset);
        finding.walkRecord = cursor.recordAt(state, finding.offset);
        if (!finding.walkRecord) {
            readOwnRecord(state, i, cursor, firstReader);
            continue;
        }
        finding.end = state.walk[*finding.walkRecord].end;
        if (state.walkMarks[*finding.walkRecord].textCut) finding.damage = RecordDamage::TextRanOn;
    }
}

void loadWalkedRecords(const unsigned char* bytes, std::size_t size,
                       const std::vector<RecordEntry>& entries, std::size_t listEnd,
                       std::size_t dataStart, LoadResult& result, const RecordKind& kind) {
    DataAreaWalk state;
    state.bytes = bytes;
    state.size = size;
    state.kind = &kind;
    state.restarts = restartsOf(entries, dataStart, size);
    // Room for the records damage adds (a sector written twice holds a few), so the
    // spans are never moved: room not written costs no memory.
    const std::size_t expected = entries.size() + entries.size() / 8 + 16;
    reserveLargeRoom(state.walk, expected);
    reserveLargeRoom(state.walkMarks, expected);

    walkDataArea(dataStart, state);
    findEntryRecords(entries, listEnd, dataStart, state);
    state.verdict = judgeWalk(state.findings, state.walk, dataStart, state.size);
    markRecordsEndingAtGaps(state);
    judgeFoundRecords(state);
    markRecordsWrittenOver(state);
    markCopiesOfRecords(state);

    // The records in list order, each rescued record after the entry it follows, the
    // names of damage taking their room at once (an inserted sector names thousands).
    result.damagedRecords.reserve(static_cast<std::size_t>(
        std::count_if(state.findings.begin(), state.findings.end(),
                      [](const EntryFinding& finding) { return finding.damage.has_value(); })));
    result.rescuedRecords.reserve(state.verdict.rescued.size());
    std::size_t nextRescue = 0;
    storeRescuedAfter(state, std::nullopt, nextRescue, result);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        storeEntryRecord(state, i, result);
        storeRescuedAfter(state, i, nextRescue, result);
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
