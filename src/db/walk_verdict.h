#pragma once

// How the entries of the record list meet the records the walk found: which entry holds
// which record, which entries point into one, which records no entry holds and where
// they go, and which bytes no record holds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "db/load_result.h"

namespace zyn {

// Where an entry points, as the walk sees it.
struct EntryFinding {
    std::size_t offset = 0;
    std::uint32_t uniqueId = 0;
    std::optional<RecordDamage> damage;  // past the end, outside the data area, cut...
    std::size_t detail = 0;
    std::optional<std::size_t> walkRecord;  // the walk's record starting at the offset
    std::size_t end = 0;                    // where the bytes it reads end
    // A record that lost the end of its texts keeps them only up to here (0: all).
    std::size_t textsEnd = 0;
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

}  // namespace zyn
