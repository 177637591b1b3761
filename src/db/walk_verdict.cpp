#include "db/walk_verdict.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>

#include "db/palm_database_reader.h"

namespace zyn {

namespace {

// Per walk record, the entry that owns it (a file lists at most 65,535 entries), or none.
using Owners = std::vector<std::uint32_t>;
constexpr std::uint32_t kNoOwner = 0xFFFFFFFFu;

bool displaced(const EntryFinding& entry) {
    return entry.damage && entryLostItsRecord(*entry.damage);
}

// Among entries sharing one walk record, the one the list order puts there: its
// distance in the walk from its list position is that of its nearest neighbour that
// holds a record alone. Without such a one, the one whose list position is nearest
// the record's place in the walk.
std::size_t keeperOf(const std::vector<std::size_t>& sharers,
                     const std::vector<EntryFinding>& entries,
                     const std::vector<std::uint32_t>& claimCount) {
    const auto distance = [&](std::size_t entry) {
        return static_cast<long long>(*entries[entry].walkRecord) - static_cast<long long>(entry);
    };
    const auto alone = [&](std::size_t entry) {
        return !entries[entry].damage && entries[entry].walkRecord &&
               claimCount[*entries[entry].walkRecord] == 1;
    };
    for (const std::size_t sharer : sharers) {
        for (std::size_t before = sharer; before-- > 0;) {
            if (!alone(before)) continue;
            if (distance(before) == distance(sharer)) return sharer;
            break;
        }
        for (std::size_t after = sharer + 1; after < entries.size(); ++after) {
            if (!alone(after)) continue;
            if (distance(after) == distance(sharer)) return sharer;
            break;
        }
    }
    const auto far = [&](std::size_t entry) {
        const long long value = distance(entry);
        return value < 0 ? -value : value;
    };
    return *std::min_element(sharers.begin(), sharers.end(),
                             [&](std::size_t a, std::size_t b) { return far(a) < far(b); });
}

// The walk records no entry owns, in walk order, as a chain that skips the owned ones:
// each record leads to the first unowned one at or after it.
class UnownedRecords {
  public:
    explicit UnownedRecords(const Owners& owner) : next_(owner.size() + 1) {
        for (std::size_t w = 0; w < next_.size(); ++w) {
            next_[w] = w < owner.size() && owner[w] != kNoOwner ? w + 1 : w;
        }
    }
    // The first unowned record at or after `w`, or the walk's size.
    std::size_t from(std::size_t w) {
        while (next_[w] != w) {
            next_[w] = next_[next_[w]];
            w = next_[w];
        }
        return w;
    }
    std::size_t end() const { return next_.size() - 1; }
    void own(std::size_t w) { next_[w] = w + 1; }

  private:
    std::vector<std::size_t> next_;
};

}  // namespace

std::optional<std::size_t> recordAround(const std::vector<WalkRecordSpan>& walk,
                                        std::size_t offset) {
    const auto after = std::upper_bound(
        walk.begin(), walk.end(), offset,
        [](std::size_t value, const WalkRecordSpan& span) { return value < span.begin; });
    if (after == walk.begin()) return std::nullopt;
    const auto& span = *std::prev(after);
    if (span.begin < offset && offset < span.end) {
        return static_cast<std::size_t>(std::prev(after) - walk.begin());
    }
    return std::nullopt;
}

std::optional<RecordDamage> placeOutsideData(std::size_t offset, std::size_t listEnd,
                                             std::size_t dataStart, std::size_t fileSize) {
    if (offset >= fileSize) return RecordDamage::PastTheEnd;
    if (offset < kPdbHeaderSize) return RecordDamage::IntoHeader;
    if (offset < listEnd) return RecordDamage::IntoRecordList;
    if (offset < dataStart) return RecordDamage::IntoAppInfo;
    return std::nullopt;
}

namespace {

// An entry pointing past the first byte of a record the walk found reads no record.
// Entries sharing a record are damaged only when the list visibly lost a record: all
// but the one the list order puts there.
void judgeClaims(std::vector<EntryFinding>& entries, const std::vector<WalkRecordSpan>& walk,
                 WalkVerdict& verdict) {
    std::vector<std::uint32_t> claimCount(walk.size(), 0);
    for (EntryFinding& entry : entries) {
        if (entry.walkRecord) {
            ++claimCount[*entry.walkRecord];
        } else if (!displaced(entry) && recordAround(walk, entry.offset)) {
            entry.damage = RecordDamage::IntoRecord;
            entry.detail = 0;
        }
    }
    const bool recordUnclaimed =
        std::find(claimCount.begin(), claimCount.end(), 0u) != claimCount.end();
    // Per walk record that more than one entry reads, in walk order.
    std::map<std::size_t, std::vector<std::size_t>> sharers;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].walkRecord && claimCount[*entries[i].walkRecord] > 1)
            sharers[*entries[i].walkRecord].push_back(i);
    }
    for (const auto& shared : sharers) {
        const std::vector<std::size_t>& group = shared.second;
        if (!recordUnclaimed) {
            verdict.entriesSharingBytes += group.size() - 1;
            continue;
        }
        const std::size_t keeper = keeperOf(group, entries, claimCount);
        for (const std::size_t sharer : group) {
            if (sharer == keeper) continue;
            entries[sharer].damage = RecordDamage::SharesBytes;
            entries[sharer].detail = keeper + 1;
            entries[sharer].walkRecord.reset();
        }
    }
}

// A run of entries that lost their records, between two entries that hold theirs:
// when exactly as many unowned records lie between those two records, they are the
// run's records, in order.
void matchDisplacedRuns(const std::vector<EntryFinding>& entries,
                        const std::vector<WalkRecordSpan>& walk, std::size_t dataStart,
                        std::size_t fileSize, Owners& owner, WalkVerdict& verdict) {
    // Made at the first run: a file whose entries all hold their records needs none.
    std::optional<UnownedRecords> unowned;
    for (std::size_t first = 0; first < entries.size();) {
        if (!displaced(entries[first])) {
            ++first;
            continue;
        }
        std::size_t end = first;
        while (end < entries.size() && displaced(entries[end])) ++end;
        if (!unowned) unowned.emplace(owner);
        const std::size_t low = first > 0 ? entries[first - 1].offset + 1 : dataStart;
        const std::size_t high = end < entries.size() ? entries[end].offset : fileSize;
        std::vector<std::size_t> between;
        // The walk is ordered by offset: the search starts at the first walk record at or
        // after `low`.
        const auto fromLow = static_cast<std::size_t>(
            std::lower_bound(walk.begin(), walk.end(), low,
                             [](const WalkRecordSpan& span, std::size_t offset) {
                                 return span.begin < offset;
                             }) -
            walk.begin());
        for (std::size_t w = unowned->from(fromLow);
             w != unowned->end() && between.size() <= end - first; w = unowned->from(w + 1)) {
            if (walk[w].begin >= high) break;
            between.push_back(w);
        }
        if (low < high && between.size() == end - first) {
            for (std::size_t k = 0; k < between.size(); ++k) {
                verdict.foundInPlace[first + k] = between[k];
                owner[between[k]] = static_cast<std::uint32_t>(first + k);
                unowned->own(between[k]);
            }
        }
        first = end;
    }
}

// The records no entry owns go after the entry whose record comes last before them in
// the file.
void rescueUnowned(const Owners& owner, WalkVerdict& verdict) {
    std::optional<std::size_t> lastOwner;
    for (std::size_t w = 0; w < owner.size(); ++w) {
        if (owner[w] != kNoOwner) {
            lastOwner = owner[w];
        } else {
            verdict.rescued.push_back({w, lastOwner});
        }
    }
    std::stable_sort(verdict.rescued.begin(), verdict.rescued.end(),
                     [](const WalkVerdict::Rescue& a, const WalkVerdict::Rescue& b) {
                         return a.afterEntry < b.afterEntry;
                     });
}

// What every record holds; the rest of the data area up to the last record is
// unclaimed, and what follows the last record is only noted. (An entry that reads a
// walk record holds that record's bytes.)
void findUnclaimed(const std::vector<EntryFinding>& entries,
                   const std::vector<WalkRecordSpan>& walk, std::size_t dataStart,
                   std::size_t fileSize, WalkVerdict& verdict) {
    const auto byBegin = [](const WalkRecordSpan& a, const WalkRecordSpan& b) {
        return a.begin < b.begin;
    };
    std::vector<WalkRecordSpan> own;
    for (const EntryFinding& entry : entries) {
        if (!displaced(entry) && !entry.walkRecord) {
            own.push_back({entry.offset, std::max(entry.offset, entry.end)});
        }
    }
    std::sort(own.begin(), own.end(), byBegin);
    std::size_t covered = dataStart;
    const auto hold = [&](const WalkRecordSpan& span) {
        if (span.begin > covered) verdict.unclaimed.push_back({covered, span.begin});
        covered = std::max(covered, span.end);
    };
    // The walk's spans and the entries' own, in file order (the walk's first where both
    // begin at one place).
    auto nextOwn = own.begin();
    for (const WalkRecordSpan& span : walk) {
        for (; nextOwn != own.end() && nextOwn->begin < span.begin; ++nextOwn) hold(*nextOwn);
        hold(span);
    }
    for (; nextOwn != own.end(); ++nextOwn) hold(*nextOwn);
    verdict.bytesAfterRecords = fileSize > covered ? fileSize - covered : 0;
}

}  // namespace

WalkVerdict judgeWalk(std::vector<EntryFinding>& entries, const std::vector<WalkRecordSpan>& walk,
                      std::size_t dataStart, std::size_t fileSize) {
    WalkVerdict verdict;
    verdict.foundInPlace.resize(entries.size());
    judgeClaims(entries, walk, verdict);
    Owners owner(walk.size(), kNoOwner);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].walkRecord) owner[*entries[i].walkRecord] = static_cast<std::uint32_t>(i);
    }
    matchDisplacedRuns(entries, walk, dataStart, fileSize, owner, verdict);
    rescueUnowned(owner, verdict);
    findUnclaimed(entries, walk, dataStart, fileSize, verdict);
    return verdict;
}

}  // namespace zyn
