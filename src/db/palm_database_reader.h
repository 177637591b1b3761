#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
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

    PdbHeader readHeader();  // also consumes the filler when numRecords is 0
    // The record list as far as the file holds it, then the filler. A count that
    // claims more entries than fit before the end of the file or before the header's
    // application-info offset is damaged: the list then also ends before the first
    // record already listed, whose bytes follow the filler and the application-info
    // block of `appInfoSize` bytes. Fewer entries than the count come back then.
    std::vector<RecordEntry> readRecordList(const PdbHeader& header, std::size_t appInfoSize);
    void readAppInfo(unsigned char* destination, std::size_t size);
    // Each record is read on its own: an earlier failure does not carry over.
    void seekToRecord(const RecordEntry& entry);

    void readU8(std::uint8_t& value);
    void readU16(std::uint16_t& value);
    void readU32(std::uint32_t& value);
    void readDouble(double& value);
    void readRaw(unsigned char* destination, std::size_t count);
    // Reads a NUL-terminated text. The destination keeps at most capacity - 1 bytes
    // (capacity counts the NUL); the position always moves past the terminating NUL.
    void readText(std::string& destination, std::size_t capacity);
    void skip(std::size_t count);

    bool failed() const { return failed_; }
    std::size_t position() const { return position_; }
    std::size_t size() const { return bytes_.size(); }

  private:
    bool take(std::size_t count, const unsigned char*& bytes);
    std::size_t findNul(std::size_t from);

    std::vector<unsigned char> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
    // Stretches already searched for their terminating NUL: start -> NUL position
    // (or the file size when there is none). Records may share or overlap their
    // texts; without this a hostile file would make loading quadratic.
    std::map<std::size_t, std::size_t> knownTextEnds_;
};

}  // namespace zyn
