#pragma once

// Builds Palm record database files byte by byte, for tests and sample files.
//
//     const Bytes file = PdbBuilder("Dat1")
//                            .appInfo(Bytes(322, 0))
//                            .record(encodeRecord(account), account.key)
//                            .build();

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn::test {

using Bytes = std::vector<unsigned char>;

// Big-endian appenders, as the file stores numbers.
void putU8(Bytes& out, std::uint8_t value);
void putU16(Bytes& out, std::uint16_t value);
void putU32(Bytes& out, std::uint32_t value);
void putDouble(Bytes& out, double value);  // IEEE 754 binary64
// The text's bytes followed by a NUL.
void putText(Bytes& out, std::string_view text);
// Exactly `width` bytes: the text cut or padded with NULs.
void putChars(Bytes& out, std::string_view text, std::size_t width);

// A whole database file: 78-byte header, record list, two filler bytes, the
// application-info block, then the data area. Data blocks are laid out in the order
// they are added and numbered from 0; record-list entries point into them or at any
// absolute offset.
class PdbBuilder {
  public:
    // `type` and `creator` are written as four bytes, cut or padded with NULs.
    explicit PdbBuilder(std::string type, std::string creator = "WQ71");

    PdbBuilder& name(std::string name);
    // The header's appInfoId; without it the field names where the block really is
    // (0 when there is no block). The block's place does not change.
    PdbBuilder& appInfoId(std::uint32_t id);
    PdbBuilder& appInfo(Bytes block);

    // A data block with an entry pointing at its first byte.
    PdbBuilder& record(Bytes bytes, std::uint32_t uniqueId = 0, std::uint8_t attributes = 0);
    // A data block that no entry points at (yet).
    PdbBuilder& data(Bytes bytes);
    // An entry pointing `delta` bytes into data block `block`.
    PdbBuilder& entryInto(std::size_t block, std::size_t delta, std::uint32_t uniqueId = 0,
                          std::uint8_t attributes = 0);
    // An entry at an absolute file offset, for instance past the end of the file.
    PdbBuilder& entryAt(std::uint32_t offset, std::uint32_t uniqueId = 0,
                        std::uint8_t attributes = 0);

    // The header's record count instead of the number of entries written.
    PdbBuilder& numRecords(std::uint16_t count);
    // Cuts the finished file to `length` bytes.
    PdbBuilder& truncateTo(std::size_t length);

    // File offset of the data area's first byte.
    std::size_t dataStart() const;
    Bytes build() const;

  private:
    struct Entry {
        std::optional<std::size_t> block;
        std::size_t offset = 0;  // into the block, or absolute when there is no block
        std::uint32_t uniqueId = 0;
        std::uint8_t attributes = 0;
    };

    std::string type_;
    std::string creator_;
    std::string name_;
    std::optional<std::uint32_t> appInfoId_;
    Bytes appInfo_;
    std::vector<Bytes> blocks_;
    std::vector<Entry> entries_;
    std::optional<std::uint16_t> numRecords_;
    std::optional<std::size_t> truncateTo_;
};

}  // namespace zyn::test
