#include "db/taken_records.h"

#include <functional>

namespace zyn {

namespace {

std::size_t tableSizeFor(std::size_t records) {
    std::size_t size = 64;
    while (size < 2 * records) size *= 2;
    return size;
}

}  // namespace

TakenRecords::TakenRecords(std::size_t expected)
    : byBytes_(tableSizeFor(expected), kNone), byStart_(tableSizeFor(expected), kNone) {
    taken_.reserve(expected);
}

std::size_t TakenRecords::slotOf(const std::vector<std::uint32_t>& slots, std::string_view key,
                                 bool byStart) const {
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(key)&mask;
    while (slots[slot] != kNone) {
        const std::string_view held = taken_[slots[slot]].bytes;
        if ((byStart ? held.substr(0, kStartCompared) : held) == key) break;
        slot = (slot + 1) & mask;
    }
    return slot;
}

void TakenRecords::index(std::uint32_t at) {
    const std::string_view bytes = taken_[at].bytes;
    byBytes_[slotOf(byBytes_, bytes, false)] = at;
    if (bytes.size() < kStartCompared) return;
    const std::size_t slot = slotOf(byStart_, bytes.substr(0, kStartCompared), true);
    if (byStart_[slot] == kNone) {
        byStart_[slot] = at;
        lastWithStart_[at] = at;
        return;
    }
    const std::uint32_t first = byStart_[slot];
    taken_[lastWithStart_[first]].laterSameStart = at;
    lastWithStart_[first] = at;
}

void TakenRecords::grow() {
    const std::size_t size = byBytes_.size() * 2;
    byBytes_.assign(size, kNone);
    byStart_.assign(size, kNone);
    for (Taken& one : taken_) one.laterSameStart = kNone;
    for (std::uint32_t at = 0; at < taken_.size(); ++at) index(at);
}

std::pair<DoubtfulRecord, bool> TakenRecords::take(std::string_view bytes,
                                                   const DoubtfulRecord& doubt) {
    const std::size_t slot = slotOf(byBytes_, bytes, false);
    if (byBytes_[slot] != kNone) return {taken_[byBytes_[slot]].doubt, false};
    const auto at = static_cast<std::uint32_t>(taken_.size());
    taken_.push_back({bytes, doubt});
    lastWithStart_.push_back(kNone);
    if (2 * taken_.size() > byBytes_.size()) {
        grow();
    } else {
        index(at);
    }
    return {doubt, true};
}

std::optional<DoubtfulRecord> TakenRecords::find(std::string_view bytes) const {
    const std::size_t slot = slotOf(byBytes_, bytes, false);
    if (byBytes_[slot] == kNone) return std::nullopt;
    return taken_[byBytes_[slot]].doubt;
}

std::optional<DoubtfulRecord> TakenRecords::startingWith(std::string_view prefix) const {
    const std::size_t slot = slotOf(byStart_, prefix.substr(0, kStartCompared), true);
    for (std::uint32_t at = byStart_[slot]; at != kNone; at = taken_[at].laterSameStart) {
        if (taken_[at].bytes.starts_with(prefix)) return taken_[at].doubt;
    }
    return std::nullopt;
}

}  // namespace zyn
