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
#include <utility>
#include <vector>

#include "db/load_result.h"
#include "db/palm_database_reader.h"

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
    std::optional<RecordDamage> content;  // why a whole record is not exported
    std::size_t contentDetail = 0;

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

// Sets each finding's walk record, damage for entries into a record or sharing one
// while a record lies unclaimed, and decides which records the walk rescues.
WalkVerdict judgeWalk(std::vector<EntryFinding>& entries, const std::vector<WalkRecordSpan>& walk,
                      std::size_t dataStart, std::size_t fileSize);

// The part of the data area an entry pointing at `offset` falls in.
std::optional<RecordDamage> placeOutsideData(std::size_t offset, std::size_t listEnd,
                                             std::size_t dataStart, std::size_t fileSize);

// Reads every record of a database: the entries' records as the list gives them, and
// the walk's. `Layout` gives `read(reader, offset)`, a RecordRead,
// `store(database, record, uniqueId, offset)` and `setAside` (the same for a record left
// out); `listEnd` and `dataStart` are where the record
// list (with its filler) and the application-info block end.
template <typename Layout, typename Database>
void loadRecords(PalmDatabaseReader& reader, const std::vector<RecordEntry>& entries,
                 std::size_t listEnd, std::size_t dataStart, LoadResult& result,
                 Database& database) {
    using Record = typename Layout::Record;
    const std::size_t size = reader.size();

    // The offsets the entries name inside the data area: where the walk picks up
    // again after bytes that are not a sound record.
    std::vector<std::size_t> restarts;
    for (const RecordEntry& entry : entries) {
        if (entry.offset >= dataStart && entry.offset < size) restarts.push_back(entry.offset);
    }
    std::sort(restarts.begin(), restarts.end());
    restarts.erase(std::unique(restarts.begin(), restarts.end()), restarts.end());

    std::vector<RecordRead<Record>> walkReads;
    std::vector<WalkRecordSpan> walk;
    const auto named = [&restarts](std::size_t offset) {
        return std::binary_search(restarts.begin(), restarts.end(), offset);
    };
    for (std::size_t position = dataStart; position < size;) {
        RecordRead<Record> read = Layout::read(reader, position);
        if (read.sound()) {
            // The walk's start is where the records begin only if the record count is
            // right. A first record that no entry names, holding a place an entry names
            // where a sound record starts that ends at another named place (or the
            // file's end), is one made of bytes out of step: the list's places win.
            const auto inside = std::upper_bound(restarts.begin(), restarts.end(), position);
            if (position == dataStart && !named(position) && inside != restarts.end() &&
                *inside < read.end) {
                const RecordRead<Record> there = Layout::read(reader, *inside);
                if (there.sound() && (named(there.end) || there.end == size)) {
                    position = *inside;
                    continue;
                }
            }
            walk.push_back({position, read.end});
            walkReads.push_back(std::move(read));
            position = walk.back().end;
            continue;
        }
        const auto next = std::upper_bound(restarts.begin(), restarts.end(), position);
        if (next == restarts.end()) break;
        position = *next;
    }

    // Each entry's record: the walk's when one starts there, otherwise read afresh.
    std::vector<EntryFinding> findings(entries.size());
    std::vector<std::optional<RecordRead<Record>>> ownReads(entries.size());
    // Per place named, the first entry that read its bytes itself (every place an entry
    // names inside the data area is among the restarts).
    std::vector<std::optional<std::size_t>> firstReader(restarts.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EntryFinding& finding = findings[i];
        finding.offset = entries[i].offset;
        finding.uniqueId = entries[i].uniqueId();
        finding.damage = placeOutsideData(finding.offset, listEnd, dataStart, size);
        if (finding.damage) continue;
        const auto at = std::lower_bound(
            walk.begin(), walk.end(), finding.offset,
            [](const WalkRecordSpan& span, std::size_t offset) { return span.begin < offset; });
        if (at != walk.end() && at->begin == finding.offset) {
            finding.walkRecord = static_cast<std::size_t>(at - walk.begin());
            finding.end = at->end;
            continue;
        }
        // A damaged record's bytes are read once: a later entry naming the same place
        // points at the first one's record. (Entries may share a whole record.)
        const auto place = static_cast<std::size_t>(
            std::lower_bound(restarts.begin(), restarts.end(), finding.offset) - restarts.begin());
        if (firstReader[place] && findings[*firstReader[place]].damage) {
            finding.damage = RecordDamage::SharesBytes;
            finding.detail = *firstReader[place] + 1;
            continue;
        }
        if (!firstReader[place]) firstReader[place] = i;
        RecordRead<Record> read = Layout::read(reader, finding.offset);
        if (!read.extentKnown) {
            // A record of unknown layout holds the bytes up to the next place named.
            const auto next = std::upper_bound(restarts.begin(), restarts.end(), finding.offset);
            read.end = next == restarts.end() ? size : *next;
        }
        finding.end = read.end;
        if (!read.fixedWhole) {
            finding.damage = RecordDamage::CutShort;
        } else if (read.content) {
            finding.damage = read.content;
            finding.detail = read.contentDetail;
        } else if (!read.textsWhole) {
            finding.damage = RecordDamage::TextsCutShort;
        }
        ownReads[i] = std::move(read);
    }

    const WalkVerdict verdict = judgeWalk(findings, walk, dataStart, size);

    // Stores the records in list order, each rescued record after the entry it follows
    // (the rescues come sorted that way).
    std::size_t nextRescue = 0;
    auto storeRescuedAfter = [&](std::optional<std::size_t> entry) {
        for (;
             nextRescue < verdict.rescued.size() && verdict.rescued[nextRescue].afterEntry == entry;
             ++nextRescue) {
            const std::size_t record = verdict.rescued[nextRescue].walkRecord;
            const std::size_t begin = walk[record].begin;
            result.rescuedRecords.push_back({begin, standInUniqueId(begin)});
            Layout::store(database, Record(walkReads[record].record), standInUniqueId(begin),
                          begin);
        }
    };
    storeRescuedAfter(std::nullopt);
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const EntryFinding& finding = findings[i];
        const std::size_t position = i + 1;
        if (verdict.foundInPlace[i]) {
            const std::size_t found = *verdict.foundInPlace[i];
            result.damagedRecords.push_back({position, *finding.damage, finding.detail, true,
                                             finding.offset, walk[found].begin});
            Layout::store(database, Record(walkReads[found].record), finding.uniqueId,
                          walk[found].begin);
        } else if (finding.damage) {
            result.addDamage(position, *finding.damage, finding.detail, finding.offset);
            if (!ownReads[i]) continue;
            // Kept with the texts the file holds; the others are kept aside, unexported.
            if (*finding.damage == RecordDamage::TextsCutShort) {
                Layout::store(database, std::move(ownReads[i]->record), finding.uniqueId,
                              finding.offset);
            } else if (!entryLostItsRecord(*finding.damage)) {
                Layout::setAside(database, std::move(ownReads[i]->record), finding.uniqueId,
                                 finding.offset);
            }
        } else {
            ++result.recordsWhole;
            if (finding.walkRecord) {
                Layout::store(database, Record(walkReads[*finding.walkRecord].record),
                              finding.uniqueId, finding.offset);
            } else {
                Layout::store(database, std::move(ownReads[i]->record), finding.uniqueId,
                              finding.offset);
            }
        }
        storeRescuedAfter(i);
    }
    // Listed entries the record list did not deliver come last.
    for (std::size_t i = entries.size(); i < result.recordsListed; ++i) {
        result.addDamage(i + 1, RecordDamage::NotInList);
    }
    result.unclaimedBytes = verdict.unclaimed;
    result.bytesAfterRecords = verdict.bytesAfterRecords;
    result.entriesSharingBytes = verdict.entriesSharingBytes;
}

}  // namespace zyn
