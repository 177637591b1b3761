// What the spans show of damage: records that do not fill their place (bytes no record
// holds, or bytes written over them, follow them), records found without an entry that
// are copies or of another backup, and entries' records that repeat another's.

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "db/data_area_walk.h"

namespace zyn {

namespace {

// True for the doubts that say a record found without an entry names keys of another
// backup.
bool foreignDoubt(FoundRecordDoubt doubt) {
    return doubt == FoundRecordDoubt::AccountUnknown ||
           doubt == FoundRecordDoubt::TransferUnknown ||
           doubt == FoundRecordDoubt::CategoryUnknown || doubt == FoundRecordDoubt::CurrencyUnknown;
}

// An entry's record that lost its end: named, and kept with the texts it holds up to
// where its own bytes end.
void markLostEnd(DataAreaWalk& state, std::size_t i, const LostEnd& lost) {
    EntryFinding& finding = state.findings[i];
    finding.damage = lost.damage;
    finding.detail = 0;
    if (lost.damage == RecordDamage::LostTextsEnd) finding.textsEnd = lost.ownEnd + 1;
}

// A walk record found in an entry's place is that entry's record unless it is of a kind
// kept unexamined, of another backup, or a copy of a record taken (whole, or its start
// up to a sector's end): then it is found without an entry.
void dropDoubtfulFoundInPlace(DataAreaWalk& state) {
    WalkVerdict& verdict = state.verdict;
    bool dropped = false;
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        if (!verdict.foundInPlace[i]) continue;
        const std::size_t record = *verdict.foundInPlace[i];
        const std::size_t begin = state.walk[record].begin;
        const std::string_view compared = state.recordBytes(begin, state.walkShape(record));
        if (state.walkMarks[record].checked && !state.kind->foreign(state.walkPlace(record)) &&
            !state.repeatedStart(begin, compared) &&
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

// The bytes records are first compared by: their first bytes, as many as a record's
// start is compared by (all of a shorter one). Records equal, or starting with the same
// sector's bytes, share them.
std::string_view compareKey(std::string_view bytes) {
    return bytes.substr(0, TakenRecords::kStartCompared);
}

// The keys of every record an entry's record is ever compared with: the records found
// in entries' places or without an entry, and the entries' records that lost their end
// or may yet (they end before the next place named).
std::unordered_set<std::string_view> comparedKeys(const DataAreaWalk& state) {
    std::unordered_set<std::string_view> keys;
    const WalkVerdict& verdict = state.verdict;
    for (const std::optional<std::size_t>& found : verdict.foundInPlace) {
        if (found)
            keys.insert(
                compareKey(state.recordBytes(state.walk[*found].begin, state.walkShape(*found))));
    }
    for (const WalkVerdict::Rescue& rescue : verdict.rescued) {
        const std::size_t w = rescue.walkRecord;
        keys.insert(compareKey(state.recordBytes(state.walk[w].begin, state.walkShape(w))));
    }
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        const EntryFinding& finding = state.findings[i];
        if (!finding.walkRecord && state.ownRead[i] == state.kNoRead) continue;
        const RecordShape shape = state.shapeOf(i);
        if (state.lostItsEnd(i) || shape.end != state.nextStart(finding.offset)) {
            keys.insert(compareKey(state.recordBytes(finding.offset, shape)));
        }
    }
    return keys;
}

// The entries' records exported whole so far are taken first, in list order: those
// that share their key with a record they are compared with (a file of thousands
// holds few).
void takeEntryRecords(DataAreaWalk& state) {
    const std::unordered_set<std::string_view> keys = comparedKeys(state);
    const auto bytesOf = [&state](std::size_t i) {
        return state.recordBytes(state.findings[i].offset, state.shapeOf(i));
    };
    std::vector<std::size_t> compared;
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        const std::optional<RecordDamage>& damage = state.findings[i].damage;
        const bool exported =
            !damage || (recordKeptDespite(*damage) && *damage != RecordDamage::TextsCutShort);
        if (exported && keys.contains(compareKey(bytesOf(i)))) compared.push_back(i);
    }
    state.taken.emplace(compared.size() + keys.size());
    for (const std::size_t i : compared) {
        state.taken->take(bytesOf(i), {0, 0, FoundRecordDoubt::CopyOfEntry, i + 1});
    }
}

// Whether the walk found a record without an entry, or an entry's record lost its end:
// only then are records compared.
bool anythingFound(const DataAreaWalk& state) {
    const WalkVerdict& verdict = state.verdict;
    const bool anyFoundInPlace =
        std::any_of(verdict.foundInPlace.begin(), verdict.foundInPlace.end(),
                    [](const std::optional<std::size_t>& found) { return found.has_value(); });
    bool anyLostEnd = false;
    for (std::size_t i = 0; i < state.findings.size() && !anyLostEnd; ++i) {
        anyLostEnd = state.lostItsEnd(i);
    }
    return !verdict.rescued.empty() || anyFoundInPlace || anyLostEnd;
}

// Whether the bytes of a record [begin, end) were written over from a sector boundary
// inside it on (or all of them), given the doubtful found record that follows it: they
// repeat the bytes before the copy's original (a sector repeated), or the follower is
// of another backup or of a kind kept unexamined, which bytes out of step easily mimic.
bool writtenOver(const DataAreaWalk& state, std::size_t begin, std::size_t end,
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

}  // namespace

// A record fills its place: one that ends where bytes no record holds begin lost its
// end. So did the last record when only zero bytes follow it (a cut file padded).
void markRecordsEndingAtGaps(DataAreaWalk& state) {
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
        if (const auto lost = state.endDamage(state.shapeOf(i), state.findings[i].offset)) {
            markLostEnd(state, i, *lost);
        }
    }
}

// A record the walk found that is a copy of one already taken (a sector written twice)
// is evidence, not a record: copies of the entries' own records, then of the records
// found before it. So is one of another backup.
void judgeFoundRecords(DataAreaWalk& state) {
    if (!anythingFound(state)) return;
    WalkVerdict& verdict = state.verdict;
    takeEntryRecords(state);
    dropDoubtfulFoundInPlace(state);
    std::vector<std::size_t> found;
    for (const WalkVerdict::Rescue& rescue : verdict.rescued) found.push_back(rescue.walkRecord);
    std::sort(found.begin(), found.end());
    for (const std::size_t record : found) {
        const std::size_t begin = state.walk[record].begin;
        const std::string_view compared = state.recordBytes(begin, state.walkShape(record));
        if (const auto copy = state.repeatedStart(begin, compared)) {
            state.doubts[record] = *copy;
            continue;
        }
        const auto [first, added] =
            state.taken->take(compared, {0, 0, FoundRecordDoubt::CopyOfFound, begin});
        if (!added) {
            state.doubts[record] = first;
        } else if (const auto doubt = state.kind->foreign(state.walkPlace(record))) {
            state.doubts[record] = DoubtfulRecord{0, 0, *doubt, 0};
        }
    }
}

// Nor does a record fill its place when a record the walk found without an entry that
// is no record of this backup follows it before the next entry's place and wrote over
// it.
void markRecordsWrittenOver(DataAreaWalk& state) {
    std::vector<std::pair<std::size_t, std::size_t>> doubtfulBegins;  // begin, walk record
    for (const WalkVerdict::Rescue& rescue : state.verdict.rescued) {
        const std::size_t w = rescue.walkRecord;
        if (state.doubts.contains(w) || !state.walkMarks[w].checked) {
            doubtfulBegins.emplace_back(state.walk[w].begin, w);
        }
    }
    if (doubtfulBegins.empty()) return;
    std::sort(doubtfulBegins.begin(), doubtfulBegins.end());
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        if (!state.takenWhole(i)) continue;
        const std::size_t begin = state.findings[i].offset;
        const RecordShape read = state.shapeOf(i);
        if (read.end == state.nextStart(begin)) continue;
        const auto follower = std::lower_bound(doubtfulBegins.begin(), doubtfulBegins.end(),
                                               std::pair<std::size_t, std::size_t>(read.end, 0));
        if (follower == doubtfulBegins.end() || follower->first != read.end) continue;
        if (writtenOver(state, begin, read.end, follower->second)) {
            markLostEnd(state, i, lostEnd(read, begin, state.bytes));
        }
    }
}

// An entry's record that lost its end and repeats the fields of an earlier entry's
// record is that record's copy (a sector repeated at the place of another).
void markCopiesOfRecords(DataAreaWalk& state) {
    if (!state.taken) return;
    for (std::size_t i = 0; i < state.findings.size(); ++i) {
        if (!state.lostItsEnd(i)) continue;
        EntryFinding& finding = state.findings[i];
        const auto copy = state.taken->find(state.recordBytes(finding.offset, state.shapeOf(i)));
        if (copy && copy->doubt == FoundRecordDoubt::CopyOfEntry && copy->detail < i + 1) {
            finding.damage = RecordDamage::CopyOfRecord;
            finding.detail = copy->detail;
        }
    }
}

}  // namespace zyn
