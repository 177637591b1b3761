#pragma once

// What the walk over one file's data area holds while it decides, step by step: the
// spans of the records it found, what each entry reads, and what stays unmatched. The
// steps, in the order loadWalkedRecords takes them, each decide one thing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/load_result.h"
#include "db/record_walk.h"
#include "db/taken_records.h"
#include "db/walk_verdict.h"

namespace zyn {

// What the walk keeps of a record it passes besides its span: a few bytes for each of
// thousands of records.
struct WalkRecordMarks {
    std::uint32_t fixedSize = 0;
    bool checked = true;
    bool fieldsIdentify = false;
    bool textCut = false;  // read with its last text cut where the next place named starts
};

// The extent of a record as the walk's comparisons need it.
struct RecordShape {
    std::size_t end = 0;
    std::size_t fixedSize = 0;
    bool fieldsIdentify = false;
};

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
LostEnd lostEnd(const RecordShape& read, std::size_t begin, const unsigned char* bytes);

struct DataAreaWalk {
    static constexpr std::size_t kNoRead = static_cast<std::size_t>(-1);

    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    const RecordKind* kind = nullptr;
    // The offsets the entries name inside the data area, in file order: where the walk
    // picks up again after bytes that are not a sound record.
    std::vector<std::size_t> restarts;
    std::vector<WalkRecordSpan> walk;
    std::vector<WalkRecordMarks> walkMarks;
    std::vector<EntryFinding> findings;
    // Only entries without a walk record read their own: few in a damaged file.
    std::vector<RecordFacts> ownReads;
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
    RecordShape walkShape(std::size_t record) const {
        const WalkRecordMarks& marks = walkMarks[record];
        return {walk[record].end, marks.fixedSize, marks.fieldsIdentify};
    }
    // The extent of entry i's own record, read by the walk or by the entry.
    RecordShape shapeOf(std::size_t i) const {
        if (findings[i].walkRecord) return walkShape(*findings[i].walkRecord);
        const RecordFacts& read = ownReads[ownRead[i]];
        return {read.end, read.fixedSize, read.fieldsIdentify};
    }
    // Where a record the walk passed is read again as the walk read it.
    RecordPlace walkPlace(std::size_t record) const {
        const std::size_t begin = walk[record].begin;
        return {begin, walkMarks[record].textCut ? nextStart(begin) : 0};
    }
    // Where entry i's own record is read as it is stored: the walk's or its own read, its
    // texts kept up to where its own bytes end when it lost their end.
    RecordPlace entryPlace(std::size_t i) const {
        const EntryFinding& finding = findings[i];
        if (finding.textsEnd != 0) return {finding.offset, finding.textsEnd};
        if (finding.walkRecord) return walkPlace(*finding.walkRecord);
        const bool cut = ownReads[ownRead[i]].textCut;
        return {finding.offset, cut ? nextStart(finding.offset) : 0};
    }
    std::optional<DoubtfulRecord> doubtOf(std::size_t record) const {
        const auto found = doubts.find(record);
        if (found == doubts.end()) return std::nullopt;
        return found->second;
    }
    std::optional<LostEnd> endDamage(const RecordShape& read, std::size_t begin) const {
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
    std::string_view recordBytes(std::size_t begin, const RecordShape& read) const {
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

// The steps (data_area_walk.cpp: the walk and each entry's record; walk_damage.cpp:
// what damage the spans show).
void walkDataArea(std::size_t dataStart, DataAreaWalk& state);
void findEntryRecords(const std::vector<RecordEntry>& entries, std::size_t listEnd,
                      std::size_t dataStart, DataAreaWalk& state);
void markRecordsEndingAtGaps(DataAreaWalk& state);
void judgeFoundRecords(DataAreaWalk& state);
void markRecordsWrittenOver(DataAreaWalk& state);
void markCopiesOfRecords(DataAreaWalk& state);

}  // namespace zyn
