#include "db/palm_database_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

#include "db/file_reading.h"
#include "db/large_room.h"

namespace zyn {

namespace {

constexpr std::size_t kFillerSize = 2;
constexpr std::size_t kEntrySize = 8;
// Texts whose NUL lies this close are found by a plain search and not remembered:
// searching them again costs no more than remembering them would.
constexpr std::size_t kShortTextLength = 64;

}  // namespace

std::string_view fieldText(const char* field, std::size_t width) {
    const char* const end = field + width;
    return {field, static_cast<std::size_t>(std::find(field, end, '\0') - field)};
}

bool identityMatches(const std::array<char, 4>& field, std::string_view expected) {
    return fieldText(field) == expected;
}

LoadResult PalmDatabaseReader::open(const std::string& path) {
    openBytes({});
    LoadResult result;
    WholeFile file = readWholeFile(path, kMaximumDatabaseFileSize);
    result.status = file.status;
    result.systemError = file.systemError;
    if (file.status == LoadStatus::Loaded) openFileBytes({std::move(file.content), file.size});
    return result;
}

void PalmDatabaseReader::openBytes(std::vector<unsigned char> bytes) {
    std::unique_ptr<unsigned char[]> content(new unsigned char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), content.get());
    openFileBytes({std::move(content), bytes.size()});
}

void PalmDatabaseReader::openFileBytes(FileBytes bytes) {
    file_ = std::move(bytes);
    bytes_ = file_.data.get();
    size_ = file_.size;
    position_ = 0;
    failed_ = false;
    textLimit_ = 0;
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
    // The header's application-info offset is a weak witness: one that falls inside the
    // claimed list blames the count only when no entry points where the records of a
    // list of that count begin.
    const bool countDamaged =
        claimedEnd > size_ ||
        (appInfoAfterStart && claimedEnd > header.appInfoId &&
         !anEntryPointsAt(listStart, header.numRecords, claimedEnd + kFillerSize + appInfoSize));
    // Where the entries must end: nowhere before the claimed end of an intact count.
    std::size_t limit = claimedEnd;
    if (countDamaged) {
        limit = std::min(claimedEnd, size_);
        if (appInfoAfterStart) {
            limit = std::min<std::size_t>(limit, header.appInfoId);
        }
    }
    std::vector<RecordEntry> entries;
    reserveLargeRoom(entries,
                     std::min<std::size_t>(header.numRecords, (limit - listStart) / kEntrySize));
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

bool PalmDatabaseReader::anEntryPointsAt(std::size_t listStart, std::size_t count,
                                         std::size_t offset) const {
    for (std::size_t i = 0; i < count && listStart + kEntrySize * (i + 1) <= size_; ++i) {
        if (bigEndian<std::uint32_t>(bytes_ + listStart + kEntrySize * i) == offset) return true;
    }
    return false;
}

void PalmDatabaseReader::seekToRecord(const RecordEntry& entry) {
    failed_ = false;
    position_ = entry.offset;
}

void PalmDatabaseReader::readRaw(unsigned char* destination, std::size_t count) {
    const unsigned char* bytes = take(count);
    if (bytes != nullptr && count > 0) {
        std::memcpy(destination, bytes, count);
    }
}

void PalmDatabaseReader::readText(std::string& destination, std::size_t capacity) {
    if (failed_) {
        return;
    }
    std::string_view text;
    readText(text, capacity);
    // A new string holds exactly the text; assigning to the empty one would give it
    // spare room.
    destination = std::string(text);
}

void PalmDatabaseReader::readText(std::string_view& destination, std::size_t capacity) {
    if (failed_) {
        return;
    }
    destination = {};
    if (textLimit_ != 0 && position_ >= textLimit_) return;
    if (position_ >= size_) {
        failed_ = true;
        return;
    }
    const std::size_t start = position_;
    std::size_t end = findNul(start);
    if (textLimit_ != 0 && end >= textLimit_) end = textLimit_ - 1;
    const std::size_t kept = std::min(end - start, capacity > 0 ? capacity - 1 : 0);
    destination = std::string_view(reinterpret_cast<const char*>(bytes_ + start), kept);
    if (end < size_) {
        position_ = end + 1;
    } else {
        // The text ran to the end of the file; the read of its missing NUL fails.
        position_ = size_;
        failed_ = true;
    }
}

void PalmDatabaseReader::skip(std::size_t count) {
    take(count);
}

const unsigned char* PalmDatabaseReader::fail() {
    // A short read consumes what was left and delivers nothing.
    if (!failed_) position_ = std::max(position_, size_);
    failed_ = true;
    return nullptr;
}

// Position of the first NUL at or after `from` (which lies inside the file), or the
// file size when there is none. A NUL within the next few bytes is taken at once.
// Beyond that each stretch searched is remembered, and a search that runs into a
// remembered stretch takes its answer, so over one load every byte is scanned a
// bounded number of times however many records share or overlap their texts.
std::size_t PalmDatabaseReader::findNul(std::size_t from) {
    const std::size_t window = std::min(kShortTextLength, size_ - from);
    if (const void* nul = std::memchr(bytes_ + from, 0, window); nul != nullptr) {
        return static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes_);
    }
    auto next = knownTextEnds_.upper_bound(from);
    if (next != knownTextEnds_.begin()) {
        const auto previous = std::prev(next);
        if (from <= previous->second) {
            return previous->second;
        }
    }
    const std::size_t limit = next == knownTextEnds_.end() ? size_ : next->first;
    const auto* nul =
        static_cast<const unsigned char*>(std::memchr(bytes_ + from, 0, limit - from));
    std::size_t end = size_;
    if (nul != nullptr) {
        end = static_cast<std::size_t>(nul - bytes_);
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
