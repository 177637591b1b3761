#pragma once

// The Palm record database container that both backup files share, and its reader.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/load_result.h"

namespace zyn {

inline constexpr std::size_t kPdbHeaderSize = 78;

// The 78-byte header of a Palm record database, numbers in host order.
struct PdbHeader {
    std::array<char, 32> name{};
    std::uint16_t attributes = 0;
    std::uint16_t version = 0;
    std::uint32_t creationDate = 0;
    std::uint32_t modificationDate = 0;
    std::uint32_t lastBackupDate = 0;
    std::uint32_t modificationNumber = 0;
    std::uint32_t appInfoId = 0;
    std::uint32_t sortInfoId = 0;
    std::array<char, 4> type{};
    std::array<char, 4> creator{};
    std::uint32_t uniqueIdSeed = 0;
    std::uint32_t nextRecordListId = 0;
    std::uint16_t numRecords = 0;
};

// One entry of the record list: where the record starts, and the word that holds
// the attribute byte (high 8 bits) and the unique ID (low 24 bits).
struct RecordEntry {
    std::uint32_t offset = 0;
    std::uint32_t attributesAndId = 0;
    std::uint32_t uniqueId() const { return attributesAndId & 0x00FFFFFFu; }
};

// The text of a fixed-width field: up to its first NUL, or the whole field when it has
// none.
std::string_view fieldText(const char* field, std::size_t width);
template <std::size_t Width>
std::string_view fieldText(const std::array<char, Width>& field) {
    return fieldText(field.data(), Width);
}

// A database file's content, read once and never changed: shared by the reader that
// decodes it and the database whose texts refer into it.
struct FileBytes {
    std::shared_ptr<const unsigned char[]> data;
    std::size_t size = 0;
};

// True when the four identity characters, cut at the first NUL, equal `expected`.
bool identityMatches(const std::array<char, 4>& field, std::string_view expected);

// Reads one database file: the whole file is read into memory on open and decoded
// from there with explicit big-endian reads. A read that cannot deliver all its
// bytes delivers none of them and leaves the reader failed: every later read
// delivers nothing and leaves its destination unchanged, until seekToRecord starts
// the next record afresh. A seek past the end is allowed; the next read then fails.
class PalmDatabaseReader {
  public:
    // Status Loaded when the file's bytes were read; otherwise why they were not. A
    // file that is not a regular file, or larger than kMaximumDatabaseFileSize, is
    // not read at all.
    LoadResult open(const std::string& path);
    // Decodes bytes already in memory, as open does for a file's content.
    void openBytes(std::vector<unsigned char> bytes);
    void openFileBytes(FileBytes bytes);

    PdbHeader readHeader();  // also consumes the filler when numRecords is 0
    // The record list as far as the file holds it, then the filler. A count that
    // claims more entries than fit before the end of the file, or before the header's
    // application-info offset while no entry points where the records of a list of
    // that count begin, is damaged: the list then also ends before the first record
    // already listed, whose bytes follow the filler and the application-info block of
    // `appInfoSize` bytes. Fewer entries than the count come back then.
    std::vector<RecordEntry> readRecordList(const PdbHeader& header, std::size_t appInfoSize);
    // Each record is read on its own: an earlier failure does not carry over.
    void seekToRecord(const RecordEntry& entry);

    // Defined here, so that a record's many small reads compile into one stretch.
    void readU8(std::uint8_t& value) {
        if (const unsigned char* bytes = take(1)) value = bytes[0];
    }
    void readU16(std::uint16_t& value) {
        if (const unsigned char* bytes = take(2)) value = bigEndian<std::uint16_t>(bytes);
    }
    void readU32(std::uint32_t& value) {
        if (const unsigned char* bytes = take(4)) value = bigEndian<std::uint32_t>(bytes);
    }
    void readDouble(double& value) {
        if (const unsigned char* bytes = take(8)) {
            // memcpy rather than std::bit_cast, which not every C++ library has yet.
            const auto bits = bigEndian<std::uint64_t>(bytes);
            std::memcpy(&value, &bits, sizeof value);
        }
    }
    void readRaw(unsigned char* destination, std::size_t count);
    // Reads a NUL-terminated text. The destination keeps at most capacity - 1 bytes
    // (capacity counts the NUL); the position always moves past the terminating NUL.
    void readText(std::string& destination, std::size_t capacity);
    // The same, the destination referring into the file's bytes.
    void readText(std::string_view& destination, std::size_t capacity);
    // Texts end before `end` (0: at their NUL only): one that runs on past `end - 1`
    // ends there, the byte at `end - 1` taken for its damaged NUL, and one starting at
    // `end` or later is empty.
    void limitTexts(std::size_t end) { textLimit_ = end; }
    void skip(std::size_t count);

    // The file's bytes, which the texts read as views refer into.
    const FileBytes& bytes() const { return file_; }

    bool failed() const { return failed_; }
    std::size_t position() const { return position_; }
    std::size_t size() const { return size_; }

  private:
    template <typename Unsigned>
    static Unsigned bigEndian(const unsigned char* bytes) {
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
            value = static_cast<Unsigned>((value << 8) | bytes[i]);
        return value;
    }
    // The next `count` bytes, the position moved past them; null when they are not all
    // there (the reader is then failed and the position at the end).
    const unsigned char* take(std::size_t count) {
        if (failed_ || position_ > size_ || size_ - position_ < count) return fail();
        const unsigned char* bytes = bytes_ + position_;
        position_ += count;
        return bytes;
    }
    const unsigned char* fail();
    bool anEntryPointsAt(std::size_t listStart, std::size_t count, std::size_t offset) const;
    std::size_t findNul(std::size_t from);

    FileBytes file_;
    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool failed_ = false;
    std::size_t textLimit_ = 0;
    // Stretches already searched for their terminating NUL: start -> NUL position
    // (or the file size when there is none). Records may share or overlap their
    // texts; without this a hostile file would make loading quadratic.
    std::map<std::size_t, std::size_t> knownTextEnds_;
};

}  // namespace zyn
