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

// Reads every record of a database: the entries' records as the list gives them, and
// the walk's. `Layout` gives `read(reader, offset)`, a RecordRead,
// `store(database, record, uniqueId, offset)`, `setAside` (the same for a record left
// out) and `clear(database)`, which drops every record stored; `listEnd` and `dataStart` are where
// the record list (with its filler) and the application-info block end. `foreign(record)`
// tells why a record found without an entry is no record of this backup (its keys name
// none of its records), or none.
template <typename Layout, typename Database, typename Foreign>
void loadRecords(PalmDatabaseReader& reader, const std::vector<RecordEntry>& entries,
                 std::size_t listEnd, std::size_t dataStart, LoadResult& result, Database& database,
                 const Foreign& foreign) {
    using Record = typename Layout::Record;
    if (readInListOrder<Layout>(reader, entries, dataStart, result, database)) return;
    const std::size_t size = reader.size();
    const unsigned char* const bytes = reader.bytes().data.get();

    // The offsets the entries name inside the data area: where the walk picks up
    // again after bytes that are not a sound record.
    std::vector<std::size_t> restarts;
    for (const RecordEntry& entry : entries) {
        if (entry.offset >= dataStart && entry.offset < size) restarts.push_back(entry.offset);
    }
    std::sort(restarts.begin(), restarts.end());
    restarts.erase(std::unique(restarts.begin(), restarts.end()), restarts.end());
    const auto nextStart = [&restarts, size](std::size_t offset) {
        const auto next = std::upper_bound(restarts.begin(), restarts.end(), offset);
        return next == restarts.end() ? size : *next;
    };

    std::vector<RecordRead<Record>> walkReads;
    std::vector<WalkRecordSpan> walk;
    walkReads.reserve(entries.size());
    walk.reserve(entries.size());
    const auto named = [&restarts](std::size_t offset) {
        return std::binary_search(restarts.begin(), restarts.end(), offset);
    };
    for (std::size_t position = dataStart; position < size;) {
        RecordRead<Record> read =
            readRecordAt<Layout>(reader, position, nextStart(position), named);
        if (read.sound()) {
            // A record that no entry names, holding a place an entry names where a sound
            // record of a checked kind (any kind at the data start) starts that ends at
            // another named place (or the file's end), is one
            // made of bytes out of step (the data start of a wrong record count, the
            // zeros left after a record's wiped end): the list's places win.
            const auto inside = std::upper_bound(restarts.begin(), restarts.end(), position);
            if (!named(position) && inside != restarts.end() && *inside < read.end) {
                const RecordRead<Record> there = Layout::read(reader, *inside);
                if (there.sound() && (there.checked || position == dataStart) &&
                    (named(there.end) || there.end == size)) {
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
    // Only entries without a walk record read their own: few in a damaged file.
    constexpr std::size_t kNoRead = static_cast<std::size_t>(-1);
    std::vector<RecordRead<Record>> ownReads;
    std::vector<std::size_t> ownRead(entries.size(), kNoRead);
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
            if (walkReads[*finding.walkRecord].textCut) finding.damage = RecordDamage::TextRanOn;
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
        RecordRead<Record> read =
            readRecordAt<Layout>(reader, finding.offset, nextStart(finding.offset), named);
        if (!read.extentKnown) {
            // A record of unknown layout holds the bytes up to the next place named.
            read.end = nextStart(finding.offset);
        }
        finding.end = read.end;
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
        ownRead[i] = ownReads.size();
        ownReads.push_back(std::move(read));
    }

    const auto readOf = [&](std::size_t i) -> RecordRead<Record>& {
        const EntryFinding& finding = findings[i];
        return finding.walkRecord ? walkReads[*finding.walkRecord] : ownReads[ownRead[i]];
    };

    WalkVerdict verdict = judgeWalk(findings, walk, dataStart, size);

    // A record fills its place: one that ends where bytes no record holds begin lost its
    // end. So did the last record when only zero bytes follow it (a cut file padded).
    std::vector<std::size_t> gapBegins;
    for (const ByteStretch& stretch : verdict.unclaimed) gapBegins.push_back(stretch.begin);
    if (verdict.bytesAfterRecords > 0 &&
        std::all_of(bytes + size - verdict.bytesAfterRecords, bytes + size,
                    [](unsigned char byte) { return byte == 0; })) {
        gapBegins.push_back(size - verdict.bytesAfterRecords);
    }
    const auto endDamage = [&gapBegins, bytes](const RecordRead<Record>& read,
                                               std::size_t begin) -> std::optional<LostEnd> {
        if (!std::binary_search(gapBegins.begin(), gapBegins.end(), read.end)) return std::nullopt;
        return lostEnd(read, begin, bytes);
    };
    // An entry's record that lost its end: named, and kept with the texts it holds up to
    // where its own bytes end.
    const auto markLostEnd = [&](std::size_t i, const LostEnd& lost) {
        EntryFinding& finding = findings[i];
        finding.damage = lost.damage;
        finding.detail = 0;
        if (lost.damage != RecordDamage::LostTextsEnd) return;
        RecordRead<Record>& read = readOf(i);
        reader.limitTexts(lost.ownEnd + 1);
        read.record = Layout::read(reader, finding.offset).record;
        reader.limitTexts(0);
    };
    const auto takenWhole = [&](std::size_t i) {
        const EntryFinding& finding = findings[i];
        if (finding.damage && !recordKeptDespite(*finding.damage)) return false;
        return finding.damage != RecordDamage::TextsCutShort && !verdict.foundInPlace[i];
    };
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (!takenWhole(i)) continue;
        const EntryFinding& finding = findings[i];
        const RecordRead<Record>& read = readOf(i);
        if (const auto lost = endDamage(read, finding.offset)) markLostEnd(i, *lost);
    }

    // A record the walk found that is a copy of one already taken (a sector written
    // twice) is evidence, not a record: copies of the entries' own records, then of the
    // records found before it. Nor is one of a kind kept unexamined an entry's record
    // found in its place. Either is then found without an entry.
    // Per walk record found without an entry (by its index), why it is not exported.
    std::unordered_map<std::size_t, DoubtfulRecord> doubts;
    const auto doubtOf = [&doubts](std::size_t record) -> std::optional<DoubtfulRecord> {
        const auto found = doubts.find(record);
        if (found == doubts.end()) return std::nullopt;
        return found->second;
    };
    const bool anyFoundInPlace =
        std::any_of(verdict.foundInPlace.begin(), verdict.foundInPlace.end(),
                    [](const std::optional<std::size_t>& found) { return found.has_value(); });
    const auto lostItsEnd = [&findings](std::size_t i) {
        return findings[i].damage == RecordDamage::LostTextsEnd ||
               findings[i].damage == RecordDamage::LostFixedEnd;
    };
    // Records compare by their fields where those tell them apart: a sector repeated
    // over part of a record leaves another's fields before the rest of its texts.
    const auto recordBytes = [bytes](std::size_t begin, const RecordRead<Record>& read) {
        return std::string_view(reinterpret_cast<const char*>(bytes) + begin,
                                read.fieldsIdentify ? read.fixedSize : read.end - begin);
    };
    std::optional<TakenRecords> taken;
    bool anyLostEnd = false;
    for (std::size_t i = 0; i < findings.size() && !anyLostEnd; ++i) anyLostEnd = lostItsEnd(i);
    if (!verdict.rescued.empty() || anyFoundInPlace || anyLostEnd) {
        taken.emplace(entries.size() + verdict.rescued.size());
        const auto take = [&](std::string_view compared, const DoubtfulRecord& doubt) {
            return taken->take(compared, doubt);
        };
        // A sector repeated over the data area may end inside a record the walk finds
        // there: its bytes up to the sector's end repeat a taken record's start.
        const auto repeatedStart = [&](std::size_t begin,
                                       std::string_view compared) -> std::optional<DoubtfulRecord> {
            const std::size_t repeated = (begin / kSectorSize + 1) * kSectorSize - begin;
            if (repeated < TakenRecords::kStartCompared || repeated >= compared.size()) {
                return std::nullopt;
            }
            return taken->startingWith(compared.substr(0, repeated));
        };
        for (std::size_t i = 0; i < findings.size(); ++i) {
            const EntryFinding& finding = findings[i];
            if (!finding.damage || (recordKeptDespite(*finding.damage) &&
                                    *finding.damage != RecordDamage::TextsCutShort)) {
                const RecordRead<Record>& read = readOf(i);
                take(recordBytes(finding.offset, read),
                     DoubtfulRecord{0, 0, FoundRecordDoubt::CopyOfEntry, i + 1});
            }
        }
        bool dropped = false;
        for (std::size_t i = 0; i < findings.size(); ++i) {
            if (!verdict.foundInPlace[i]) continue;
            const std::size_t record = *verdict.foundInPlace[i];
            const WalkRecordSpan& span = walk[record];
            const std::string_view compared = recordBytes(span.begin, walkReads[record]);
            // A record of another backup, or one that repeats a taken record's start up to
            // a sector's end, is not the entry's.
            if (walkReads[record].checked && !foreign(walkReads[record].record) &&
                !repeatedStart(span.begin, compared) &&
                take(compared, DoubtfulRecord{0, 0, FoundRecordDoubt::CopyOfEntry, i + 1}).second) {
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
        std::vector<std::size_t> found;
        for (const WalkVerdict::Rescue& rescue : verdict.rescued)
            found.push_back(rescue.walkRecord);
        std::sort(found.begin(), found.end());
        for (const std::size_t record : found) {
            const WalkRecordSpan& span = walk[record];
            const std::string_view compared = recordBytes(span.begin, walkReads[record]);
            if (const auto copy = repeatedStart(span.begin, compared)) {
                doubts[record] = *copy;
                continue;
            }
            const auto [first, added] =
                take(compared, DoubtfulRecord{0, 0, FoundRecordDoubt::CopyOfFound, span.begin});
            if (!added) {
                doubts[record] = first;
            } else if (const auto doubt = foreign(walkReads[record].record)) {
                doubts[record] = DoubtfulRecord{0, 0, *doubt, 0};
            }
        }
    }

    // Nor does a record fill its place when a record the walk found without an entry
    // that is no record of this backup follows it before the next entry's place, and
    // its bytes from a sector boundary inside it on (or all its bytes) were written over:
    // they repeat the bytes before the copy's original (a sector repeated), or are
    // followed by a record of a kind kept unexamined, which bytes out of step easily
    // mimic.
    std::vector<std::pair<std::size_t, std::size_t>> doubtfulBegins;  // begin, walk record
    for (const WalkVerdict::Rescue& rescue : verdict.rescued) {
        const std::size_t w = rescue.walkRecord;
        if (doubts.contains(w) || !walkReads[w].checked)
            doubtfulBegins.emplace_back(walk[w].begin, w);
    }
    std::sort(doubtfulBegins.begin(), doubtfulBegins.end());
    const auto writtenOver = [&](std::size_t begin, std::size_t end) {
        // From the boundary on, or all of it when the repeated stretch holds it whole.
        const std::size_t boundary = std::min((begin / kSectorSize + 1) * kSectorSize, end);
        const auto follower = std::lower_bound(doubtfulBegins.begin(), doubtfulBegins.end(),
                                               std::pair<std::size_t, std::size_t>(end, 0));
        if (follower == doubtfulBegins.end() || follower->first != end) return false;
        const std::optional<DoubtfulRecord> doubt = doubtOf(follower->second);
        if (!doubt || foreignDoubt(doubt->doubt)) return boundary < end;
        std::size_t original = 0;
        if (doubt->doubt == FoundRecordDoubt::CopyOfEntry) {
            original = findings[doubt->detail - 1].offset;
        } else if (doubt->doubt == FoundRecordDoubt::CopyOfFound) {
            original = doubt->detail;
        } else {
            return false;
        }
        const std::size_t shift = end - original;
        const std::size_t from = boundary < end ? boundary : begin;
        return original < end && from >= shift &&
               std::equal(bytes + from, bytes + end, bytes + from - shift);
    };
    for (std::size_t i = 0; i < findings.size() && !doubtfulBegins.empty(); ++i) {
        if (!takenWhole(i)) continue;
        const EntryFinding& finding = findings[i];
        const RecordRead<Record>& read = readOf(i);
        if (read.end != nextStart(finding.offset) && writtenOver(finding.offset, read.end)) {
            markLostEnd(i, lostEnd(read, finding.offset, bytes));
        }
    }
    // An entry's record that lost its end and repeats the fields of an earlier entry's
    // record is that record's copy (a sector repeated at the place of another).
    for (std::size_t i = 0; i < findings.size() && taken; ++i) {
        if (!lostItsEnd(i)) continue;
        EntryFinding& finding = findings[i];
        const RecordRead<Record>& read = readOf(i);
        const auto copy = taken->find(recordBytes(finding.offset, read));
        if (copy && copy->doubt == FoundRecordDoubt::CopyOfEntry && copy->detail < i + 1) {
            finding.damage = RecordDamage::CopyOfRecord;
            finding.detail = copy->detail;
        }
    }

    // Stores the records in list order, each rescued record after the entry it follows
    // (the rescues come sorted that way).
    std::size_t nextRescue = 0;
    auto storeRescuedAfter = [&](std::optional<std::size_t> entry) {
        for (;
             nextRescue < verdict.rescued.size() && verdict.rescued[nextRescue].afterEntry == entry;
             ++nextRescue) {
            const std::size_t record = verdict.rescued[nextRescue].walkRecord;
            const std::size_t begin = walk[record].begin;
            const std::optional<LostEnd> lost = endDamage(walkReads[record], begin);
            if (!doubts.contains(record) && lost && lost->damage == RecordDamage::LostFixedEnd) {
                doubts[record] = DoubtfulRecord{0, 0, FoundRecordDoubt::LostFixedEnd, 0};
            }
            if (const auto doubt = doubtOf(record)) {
                DoubtfulRecord doubtful = *doubt;
                doubtful.offset = begin;
                doubtful.uniqueId = standInUniqueId(begin);
                result.quarantinedRecords.push_back(doubtful);
                Layout::setAside(database, Record(walkReads[record].record), standInUniqueId(begin),
                                 begin);
                continue;
            }
            result.rescuedRecords.push_back({begin, standInUniqueId(begin)});
            Layout::store(database, Record(walkReads[record].record), standInUniqueId(begin),
                          begin);
        }
    };
    storeRescuedAfter(std::nullopt);
    for (std::size_t i = 0; i < findings.size(); ++i) {
        EntryFinding& finding = findings[i];
        const std::size_t position = i + 1;
        Record* own = ownRead[i] != kNoRead ? &ownReads[ownRead[i]].record : nullptr;
        if (finding.walkRecord) own = &walkReads[*finding.walkRecord].record;
        if (verdict.foundInPlace[i]) {
            const std::size_t found = *verdict.foundInPlace[i];
            result.damagedRecords.push_back({position, *finding.damage, finding.detail, true,
                                             finding.offset, walk[found].begin});
            Layout::store(database, Record(walkReads[found].record), finding.uniqueId,
                          walk[found].begin);
        } else if (finding.damage) {
            result.addDamage(position, *finding.damage, finding.detail, finding.offset);
            if (own == nullptr || entryLostItsRecord(*finding.damage)) {
                // Nothing of its own to keep.
            } else if (recordKeptDespite(*finding.damage)) {
                // Kept with the texts the file holds; the others are kept aside, unexported.
                Layout::store(database, Record(*own), finding.uniqueId, finding.offset);
            } else {
                Layout::setAside(database, Record(*own), finding.uniqueId, finding.offset);
            }
        } else {
            ++result.recordsWhole;
            Layout::store(database, Record(*own), finding.uniqueId, finding.offset);
        }
        storeRescuedAfter(i);
    }
    // Listed entries the record list did not deliver come last.
    for (std::size_t i = entries.size(); i < result.recordsListed; ++i) {
        result.addDamage(i + 1, RecordDamage::NotInList);
    }
    std::sort(result.quarantinedRecords.begin(), result.quarantinedRecords.end(),
              [](const DoubtfulRecord& a, const DoubtfulRecord& b) { return a.offset < b.offset; });
    result.unclaimedBytes = verdict.unclaimed;
    result.bytesAfterRecords = verdict.bytesAfterRecords;
    result.entriesSharingBytes = verdict.entriesSharingBytes;
}

}  // namespace zyn
