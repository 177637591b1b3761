#include "db/palm_database_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace zyn {

namespace {

constexpr std::size_t kFillerSize = 2;
constexpr std::size_t kEntrySize = 8;
// Texts whose NUL lies this close are found by a plain search and not remembered:
// searching them again costs no more than remembering them would.
constexpr std::size_t kShortTextLength = 64;

}  // namespace

bool identityMatches(const std::array<char, 4>& field, std::string_view expected) {
    const std::size_t length =
        static_cast<std::size_t>(std::find(field.begin(), field.end(), '\0') - field.begin());
    return std::string_view(field.data(), length) == expected;
}

LoadResult PalmDatabaseReader::open(const std::string& path) {
    openBytes({});
    LoadResult result;
    // A device or a pipe may deliver bytes without end, a folder none at all. When the
    // file's kind cannot be learnt here, opening it tells what is wrong.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status)) {
            result.status = LoadStatus::NotRegularFile;
            return result;
        }
        if (std::filesystem::file_size(path, error) > kMaximumDatabaseFileSize && !error) {
            result.status = LoadStatus::TooLarge;
            return result;
        }
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        result.systemError = errno;
        return result;
    }
    std::vector<unsigned char> content;
    std::array<char, 1 << 16> chunk;
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        const auto* first = reinterpret_cast<const unsigned char*>(chunk.data());
        content.insert(content.end(), first, first + file.gcount());
        // A file that grew after the check above.
        if (content.size() > kMaximumDatabaseFileSize) {
            result.status = LoadStatus::TooLarge;
            return result;
        }
    }
    // A read error (a folder opened as a file, for instance) means the file is unreadable.
    if (file.bad()) {
        result.systemError = errno;
        return result;
    }
    // The content stays in memory for the whole load: without spare capacity.
    content.shrink_to_fit();
    openBytes(std::move(content));
    result.status = LoadStatus::Loaded;
    return result;
}

void PalmDatabaseReader::openBytes(std::vector<unsigned char> bytes) {
    bytes_ = std::move(bytes);
    position_ = 0;
    failed_ = false;
    knownTextEnds_.clear();
}

PdbHeader PalmDatabaseReader::readHeader() {
    PdbHeader header;
    readRaw(reinterpret_cast<unsigned char*>(header.name.data()), header.name.size());
    readU16(header.attributes);
    readU16(header.version);
    readU32(header.creationDate);
    readU32(header.modificationDate);
    readU32(header.lastBackupDate);
    readU32(header.modificationNumber);
    readU32(header.appInfoId);
    readU32(header.sortInfoId);
    readRaw(reinterpret_cast<unsigned char*>(header.type.data()), header.type.size());
    readRaw(reinterpret_cast<unsigned char*>(header.creator.data()), header.creator.size());
    readU32(header.uniqueIdSeed);
    readU32(header.nextRecordListId);
    readU16(header.numRecords);
    if (header.numRecords == 0) {
        skip(kFillerSize);
    }
    return header;
}

std::vector<RecordEntry> PalmDatabaseReader::readRecordList(const PdbHeader& header,
                                                            std::size_t appInfoSize) {
    const std::size_t listStart = position_;
    const std::size_t claimedEnd = listStart + kEntrySize * header.numRecords;
    const bool appInfoAfterStart = header.appInfoId > listStart;
    const bool countDamaged =
        claimedEnd > bytes_.size() || (appInfoAfterStart && claimedEnd > header.appInfoId);
    // Where the entries must end: nowhere before the claimed end of an intact count.
    std::size_t limit = claimedEnd;
    if (countDamaged) {
        limit = std::min(claimedEnd, bytes_.size());
        if (appInfoAfterStart) {
            limit = std::min<std::size_t>(limit, header.appInfoId);
        }
    }
    std::vector<RecordEntry> entries;
    entries.reserve(std::min<std::size_t>(header.numRecords, (limit - listStart) / kEntrySize));
    while (entries.size() < header.numRecords && position_ + kEntrySize <= limit && !failed_) {
        RecordEntry entry;
        readU32(entry.offset);
        readU32(entry.attributesAndId);
        entries.push_back(entry);
        if (countDamaged && entry.offset > listStart) {
            // The record's bytes come after the filler and the application-info block.
            const std::size_t before = kFillerSize + appInfoSize;
            limit = std::min<std::size_t>(limit, entry.offset > before ? entry.offset - before : 0);
        }
    }
    if (header.numRecords > 0) {
        skip(kFillerSize);
    }
    return entries;
}

void PalmDatabaseReader::readAppInfo(unsigned char* destination, std::size_t size) {
    readRaw(destination, size);
}

void PalmDatabaseReader::seekToRecord(const RecordEntry& entry) {
    failed_ = false;
    position_ = entry.offset;
}

void PalmDatabaseReader::readU8(std::uint8_t& value) {
    const unsigned char* bytes = nullptr;
    if (take(1, bytes)) {
        value = bytes[0];
    }
}

void PalmDatabaseReader::readU16(std::uint16_t& value) {
    const unsigned char* bytes = nullptr;
    if (take(2, bytes)) {
        value = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    }
}

void PalmDatabaseReader::readU32(std::uint32_t& value) {
    const unsigned char* bytes = nullptr;
    if (take(4, bytes)) {
        value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    }
}

void PalmDatabaseReader::readDouble(double& value) {
    const unsigned char* bytes = nullptr;
    if (take(8, bytes)) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            bits = (bits << 8) | bytes[i];
        }
        value = std::bit_cast<double>(bits);
    }
}

void PalmDatabaseReader::readRaw(unsigned char* destination, std::size_t count) {
    const unsigned char* bytes = nullptr;
    if (take(count, bytes) && count > 0) {
        std::memcpy(destination, bytes, count);
    }
}

void PalmDatabaseReader::readText(std::string& destination, std::size_t capacity) {
    if (failed_) {
        return;
    }
    destination.clear();
    if (position_ >= bytes_.size()) {
        failed_ = true;
        return;
    }
    const std::size_t start = position_;
    const std::size_t end = findNul(start);
    const std::size_t kept = std::min(end - start, capacity > 0 ? capacity - 1 : 0);
    // A new string holds exactly the text; assigning to the empty one would give it
    // spare room, and a loaded file keeps many texts.
    destination = std::string(reinterpret_cast<const char*>(bytes_.data() + start), kept);
    if (end < bytes_.size()) {
        position_ = end + 1;
    } else {
        // The text ran to the end of the file; the read of its missing NUL fails.
        position_ = bytes_.size();
        failed_ = true;
    }
}

void PalmDatabaseReader::skip(std::size_t count) {
    const unsigned char* bytes = nullptr;
    take(count, bytes);
}

bool PalmDatabaseReader::take(std::size_t count, const unsigned char*& bytes) {
    if (failed_) {
        return false;
    }
    if (position_ > bytes_.size() || bytes_.size() - position_ < count) {
        // A short read consumes what was left and delivers nothing.
        position_ = std::max(position_, bytes_.size());
        failed_ = true;
        return false;
    }
    bytes = bytes_.data() + position_;
    position_ += count;
    return true;
}

// Position of the first NUL at or after `from` (which lies inside the file), or the
// file size when there is none. A NUL within the next few bytes is taken at once.
// Beyond that each stretch searched is remembered, and a search that runs into a
// remembered stretch takes its answer, so over one load every byte is scanned a
// bounded number of times however many records share or overlap their texts.
std::size_t PalmDatabaseReader::findNul(std::size_t from) {
    const std::size_t window = std::min(kShortTextLength, bytes_.size() - from);
    if (const void* nul = std::memchr(bytes_.data() + from, 0, window); nul != nullptr) {
        return static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes_.data());
    }
    auto next = knownTextEnds_.upper_bound(from);
    if (next != knownTextEnds_.begin()) {
        const auto previous = std::prev(next);
        if (from <= previous->second) {
            return previous->second;
        }
    }
    const std::size_t limit = next == knownTextEnds_.end() ? bytes_.size() : next->first;
    const auto* nul =
        static_cast<const unsigned char*>(std::memchr(bytes_.data() + from, 0, limit - from));
    std::size_t end = bytes_.size();
    if (nul != nullptr) {
        end = static_cast<std::size_t>(nul - bytes_.data());
    } else if (next != knownTextEnds_.end()) {
        // No NUL before the next known stretch: this one ends where that one does and
        // swallows it.
        end = next->second;
        next = knownTextEnds_.erase(next);
    }
    knownTextEnds_.emplace_hint(next, from, end);
    return end;
}

}  // namespace zyn
