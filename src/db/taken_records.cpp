/*
 * Remembers byte strings, each with the doubt first given for it, and finds them again by their
 * whole bytes or by a prefix. Records stay in `taken_` in the order they came; two open-addressed
 * tables of equal size refer to them by index, one keyed by all the bytes, the other by the first
 * `kStartCompared`. Records that share a start are chained from the first of them. Nothing is
 * removed singly, so a probe may stop at the first empty slot.
 */
#include "db/taken_records.h"

#include <functional>

namespace zyn {

namespace {

// A power of two, because `slotOf` masks instead of dividing, and at least twice the records: 100
// records need 200 slots and get 256.
std::size_t tableSizeFor(std::size_t records) {
    std::size_t size = 64;
    while (size < 2 * records) size *= 2;
    return size;
}

std::size_t hashOf(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

// A slot's tag: high bits mixed from every bit of the hash (the slot's place takes its
// low bits; a hash may be 32 bits wide).
std::uint64_t tagOf(std::size_t hash) {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
    // The low 32 bits are cleared to leave room for the record's index.
    return (static_cast<std::uint64_t>(hash) * kMix) & ~std::uint64_t{0xFFFFFFFFu};
}

}  // namespace

TakenRecords::TakenRecords(std::size_t expected)
    : byBytes_(tableSizeFor(expected), kEmpty), byStart_(tableSizeFor(expected), kEmpty) {
    taken_.reserve(expected);
}

// Gives the slot that holds `key`, or the empty one where it belongs. The loop ends because the
// tables are kept at most half full.
std::size_t TakenRecords::slotOf(const std::vector<std::uint64_t>& slots, std::string_view key,
                                 std::size_t hash, bool byStart) const {
    const std::size_t mask = slots.size() - 1;
    const std::uint64_t tag = tagOf(hash);
    std::size_t slot = hash & mask;
    while (slots[slot] != kEmpty) {
        if ((slots[slot] & ~std::uint64_t{0xFFFFFFFFu}) == tag) {
            // Different keys can share a tag, so the bytes decide.
            const std::string_view held = taken_[heldAt(slots[slot])].bytes;
            if ((byStart ? held.substr(0, kStartCompared) : held) == key) break;
        }
        slot = (slot + 1) & mask;
    }
    return slot;
}

void TakenRecords::index(std::uint32_t at) {
    const std::string_view bytes = taken_[at].bytes;
    const std::size_t hash = hashOf(bytes);
    byBytes_[slotOf(byBytes_, bytes, hash, false)] = tagOf(hash) | at;
    if (bytes.size() < kStartCompared) return;
    const std::string_view start = bytes.substr(0, kStartCompared);
    const std::size_t startHash = hashOf(start);
    const std::size_t slot = slotOf(byStart_, start, startHash, true);
    if (byStart_[slot] == kEmpty) {
        byStart_[slot] = tagOf(startHash) | at;
        // Kept up to date only at the chain's first record; it lets `index` append without walking
        // the chain.
        lastWithStart_[at] = at;
        return;
    }
    const std::uint32_t first = heldAt(byStart_[slot]);
    taken_[lastWithStart_[first]].laterSameStart = at;
    lastWithStart_[first] = at;
}

void TakenRecords::grow() {
    const std::size_t size = byBytes_.size() * 2;
    byBytes_.assign(size, kEmpty);
    byStart_.assign(size, kEmpty);
    // Old links must go before indexing again rebuilds the chains, in the same order.
    for (Taken& one : taken_) one.laterSameStart = kNone;
    for (std::uint32_t at = 0; at < taken_.size(); ++at) index(at);
}

std::pair<DoubtfulRecord, bool> TakenRecords::take(std::string_view bytes,
                                                   const DoubtfulRecord& doubt) {
    const std::size_t hash = hashOf(bytes);
    const std::size_t slot = slotOf(byBytes_, bytes, hash, false);
    if (byBytes_[slot] != kEmpty) return {taken_[heldAt(byBytes_[slot])].doubt, false};
    const auto at = static_cast<std::uint32_t>(taken_.size());
    taken_.push_back({bytes, doubt});
    lastWithStart_.push_back(kNone);
    // With 64 slots, the 33rd record doubles the tables; `grow` then indexes the new record too.
    if (2 * taken_.size() > byBytes_.size()) {
        grow();
    } else {
        index(at);
    }
    return {doubt, true};
}

std::optional<DoubtfulRecord> TakenRecords::find(std::string_view bytes) const {
    const std::size_t slot = slotOf(byBytes_, bytes, hashOf(bytes), false);
    if (byBytes_[slot] == kEmpty) return std::nullopt;
    return taken_[heldAt(byBytes_[slot])].doubt;
}

// Gives the earliest taken match. A prefix shorter than `kStartCompared` finds nothing, as the
// table's keys all have that full length.
std::optional<DoubtfulRecord> TakenRecords::startingWith(std::string_view prefix) const {
    const std::string_view start = prefix.substr(0, kStartCompared);
    const std::size_t slot = slotOf(byStart_, start, hashOf(start), true);
    if (byStart_[slot] == kEmpty) return std::nullopt;
    for (std::uint32_t at = heldAt(byStart_[slot]); at != kNone; at = taken_[at].laterSameStart) {
        if (taken_[at].bytes.starts_with(prefix)) return taken_[at].doubt;
    }
    return std::nullopt;
}

}  // namespace zyn
