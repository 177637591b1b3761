/*
 * Collects the parts of a database file and writes them out in one pass. The setters only store
 * what they are given; build() works out the positions, since a data offset depends on the final
 * number of entries and the size of the application-info block. It leaves the builder unchanged,
 * so more parts can be added and the file built again. The stored settings are not checked against
 * each other: a record count or an offset may contradict the data.
 */
#include "support/pdb_builder.h"

#include <cstring>
#include <utility>

namespace zyn::test {

namespace {

// The name, two 16-bit fields, four 32-bit ones, six more 32-bit ones and the 16-bit count: 32 + 4
// + 16 + 24 + 2 = 78. build() must write exactly this much before the record list, or the computed
// offsets no longer fit.
constexpr std::size_t kHeaderSize = 78;
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kFillerSize = 2;

}  // namespace

void putU8(Bytes& out, std::uint8_t value) {
    out.push_back(value);
}

void putU16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

void putU32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void putDouble(Bytes& out, double value) {
    std::uint64_t bits = 0;
    // Copying the bytes yields the bit pattern as an integer, which the shifts then write high
    // byte first whatever the host's byte order.
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(bits >> shift));
    }
}

void putText(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void putChars(Bytes& out, std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        out.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    }
}

PdbBuilder::PdbBuilder(std::string type, std::string creator)
    : type_(std::move(type)), creator_(std::move(creator)) {}

PdbBuilder& PdbBuilder::name(std::string name) {
    name_ = std::move(name);
    return *this;
}

PdbBuilder& PdbBuilder::appInfoId(std::uint32_t id) {
    appInfoId_ = id;
    return *this;
}

PdbBuilder& PdbBuilder::appInfo(Bytes block) {
    appInfo_ = std::move(block);
    return *this;
}

PdbBuilder& PdbBuilder::record(Bytes bytes, std::uint32_t uniqueId, std::uint8_t attributes) {
    data(std::move(bytes));
    return entryInto(blocks_.size() - 1, 0, uniqueId, attributes);
}

PdbBuilder& PdbBuilder::data(Bytes bytes) {
    blocks_.push_back(std::move(bytes));
    return *this;
}

PdbBuilder& PdbBuilder::entryInto(std::size_t block, std::size_t delta, std::uint32_t uniqueId,
                                  std::uint8_t attributes) {
    entries_.push_back({block, delta, uniqueId, attributes});
    return *this;
}

PdbBuilder& PdbBuilder::entryAt(std::uint32_t offset, std::uint32_t uniqueId,
                                std::uint8_t attributes) {
    entries_.push_back({std::nullopt, offset, uniqueId, attributes});
    return *this;
}

PdbBuilder& PdbBuilder::numRecords(std::uint16_t count) {
    numRecords_ = count;
    return *this;
}

PdbBuilder& PdbBuilder::truncateTo(std::size_t length) {
    truncateTo_ = length;
    return *this;
}

// Each further entry moves this by 8 bytes, so the value fits the finished file only once the
// entries and the application-info block are in. Two entries and no block give 78 + 16 + 2 = 96.
std::size_t PdbBuilder::dataStart() const {
    return kHeaderSize + kEntrySize * entries_.size() + kFillerSize + appInfo_.size();
}

Bytes PdbBuilder::build() const {
    Bytes out;
    putChars(out, name_, 32);
    putU16(out, 0);  // attributes
    putU16(out, 1);  // version
    for (int i = 0; i < 4; ++i) {
        putU32(out, 0);  // creation, modification and backup dates, modification number
    }
    const std::size_t appInfoStart = kHeaderSize + kEntrySize * entries_.size() + kFillerSize;
    putU32(out,
           appInfoId_.value_or(appInfo_.empty() ? 0 : static_cast<std::uint32_t>(appInfoStart)));
    putU32(out, 0);  // sortInfoId
    putChars(out, type_, 4);
    putChars(out, creator_, 4);
    putU32(out, 0);  // uniqueIdSeed
    putU32(out, 0);  // nextRecordListId
    putU16(out, numRecords_.value_or(static_cast<std::uint16_t>(entries_.size())));

    // The record list comes before the data, so the place of each block is needed before any block
    // is written.
    std::vector<std::size_t> blockStarts;
    std::size_t next = dataStart();
    for (const Bytes& block : blocks_) {
        blockStarts.push_back(next);
        next += block.size();
    }
    for (const Entry& entry : entries_) {
        // at() throws std::out_of_range for a block number that was not added, while the delta may
        // reach past the end of its block.
        const std::size_t offset =
            entry.block ? blockStarts.at(*entry.block) + entry.offset : entry.offset;
        putU32(out, static_cast<std::uint32_t>(offset));
        // The attributes take the top byte and the ID the lower 24 bits: 0x40 and 0x00C001 give
        // 0x4000C001.
        putU32(out, (std::uint32_t{entry.attributes} << 24) | (entry.uniqueId & 0x00FFFFFFu));
    }
    putU16(out, 0);  // filler
    out.insert(out.end(), appInfo_.begin(), appInfo_.end());
    for (const Bytes& block : blocks_) {
        out.insert(out.end(), block.begin(), block.end());
    }
    // Without the size check, resize() would lengthen a shorter file with zeros.
    if (truncateTo_ && *truncateTo_ < out.size()) {
        out.resize(*truncateTo_);
    }
    return out;
}

}  // namespace zyn::test
