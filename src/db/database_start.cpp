#include "db/database_start.h"

#include <algorithm>
#include <bit>

namespace zyn {

namespace {

constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kFillerSize = 2;

// Bits in which the field differs from the expected four characters.
int bitsApart(const std::array<char, 4>& field, std::string_view expected) {
    int bits = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto differ = static_cast<unsigned char>(field[i] ^ expected[i]);
        bits += std::popcount(differ);
    }
    return bits;
}

// A field that reads as damage of the expected one: one or two bits off, or zero bytes.
bool damagedField(const std::array<char, 4>& field, std::string_view expected) {
    const int bits = bitsApart(field, expected);
    return (bits > 0 && bits <= 2) || field == std::array<char, 4>{};
}

std::uint32_t bigEndianAt(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The count of a record list that lies intact after a header whose count is lost: the
// first entry points right past the list, its filler and the application-info block,
// and the entries' offsets rise to the end of the file. None when the bytes say
// otherwise.
std::optional<std::size_t> countFromRecordList(const PalmDatabaseReader& reader,
                                               std::size_t appInfoSize) {
    const unsigned char* bytes = reader.bytes().data.get();
    const std::size_t size = reader.size();
    if (size < kPdbHeaderSize + kEntrySize) return std::nullopt;
    const std::size_t first = bigEndianAt(bytes + kPdbHeaderSize);
    const std::size_t before = kPdbHeaderSize + kFillerSize + appInfoSize;
    if (first <= before || (first - before) % kEntrySize != 0 || first >= size) return std::nullopt;
    const std::size_t count = (first - before) / kEntrySize;
    if (count > 0xFFFF) return std::nullopt;
    std::size_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t offset = bigEndianAt(bytes + kPdbHeaderSize + kEntrySize * i);
        if (offset < previous || offset >= size) return std::nullopt;
        previous = offset;
    }
    return count;
}

}  // namespace

DatabaseStart readDatabaseStart(PalmDatabaseReader& reader, const DatabaseIdentity& identity,
                                PdbHeader& header, std::span<unsigned char> appInfo) {
    DatabaseStart start;
    LoadResult& result = start.result;
    result.fileSize = reader.size();
    header = reader.readHeader();
    // A file too short for its header names no program at all.
    if (reader.size() < kPdbHeaderSize) {
        result.status = LoadStatus::CutShort;
        return start;
    }
    const bool creatorOurs = identityMatches(header.creator, kDatabaseCreator);
    const bool typeOurs = identityMatches(header.type, identity.type);
    // A whole header naming another program, or the other database, is no damage.
    const bool damaged = (!creatorOurs || !typeOurs) &&
                         !identityMatches(header.type, identity.otherType) &&
                         (creatorOurs || damagedField(header.creator, kDatabaseCreator)) &&
                         (typeOurs || damagedField(header.type, identity.type));
    if (!creatorOurs && !damaged) {
        result.status = LoadStatus::CreatorDiffers;
        result.refusalMessage = identity.creatorMismatchMessage;
        return start;
    }
    if (!typeOurs && !damaged) {
        result.status = LoadStatus::TypeDiffers;
        result.refusalMessage = identity.typeMismatchMessage;
        return start;
    }
    result.status = LoadStatus::Loaded;
    PdbHeader listed = header;
    if (damaged) {
        HeaderDamage damage;
        damage.type = header.type;
        damage.creator = header.creator;
        damage.typeDamaged = !typeOurs;
        damage.creatorDamaged = !creatorOurs;
        damage.databaseName = identity.name;
        // A damaged header may have lost its count too: the record list tells it.
        const std::optional<std::size_t> count = countFromRecordList(reader, appInfo.size());
        if (count && *count != header.numRecords) {
            damage.countLost = header.numRecords;
            listed.numRecords = static_cast<std::uint16_t>(*count);
            reader.seekToRecord(RecordEntry{static_cast<std::uint32_t>(kPdbHeaderSize), 0});
        }
        result.headerDamage = damage;
    }
    result.recordsListed = listed.numRecords;
    result.appInfoOffset = header.appInfoId;
    start.entries = reader.readRecordList(listed, appInfo.size());
    start.listEnd = std::min(reader.position(), reader.size());
    result.appInfoStart = start.listEnd;
    if (!reader.failed()) reader.readRaw(appInfo.data(), appInfo.size());
    result.appInfoCutShort = reader.failed();
    start.dataStart = std::min(start.listEnd + appInfo.size(), reader.size());
    return start;
}

}  // namespace zyn
