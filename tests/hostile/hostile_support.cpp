/*
 * Predicts what loading a damaged database file must report, and holds the real load against that
 * prediction. The record spans are taken from the intact file; expectedLoad then walks the record
 * list of the damaged one and sorts its entries into whole, damaged and uncertain, which
 * compareWithExpected checks against the load result. A separate check compares the stored records
 * byte for byte with the originals. These comparisons return an empty string when all agrees and
 * otherwise a message for the mismatch found. Spans must come from the file before it was damaged,
 * since they say where each record should have ended.
 */
#include "hostile_support.h"

#include <algorithm>
#include <map>
#include <set>

#include "database_input.h"
#include "support/sample_backup.h"

namespace zyn::test {

// Big-endian: the bytes 0x01 0x02 give 258. at() throws if either byte lies past the end, so a
// wrong offset in a test cannot read foreign memory.
std::uint16_t readU16At(const Bytes& file, std::size_t offset) {
    return static_cast<std::uint16_t>(file.at(offset) << 8 | file.at(offset + 1));
}

std::uint32_t readU32At(const Bytes& file, std::size_t offset) {
    // The high half is widened first; as a 16-bit value it would be shifted as a signed int.
    return std::uint32_t{readU16At(file, offset)} << 16 | readU16At(file, offset + 2);
}

void writeU16At(Bytes& file, std::size_t offset, std::uint16_t value) {
    file.at(offset) = static_cast<unsigned char>(value >> 8);
    file.at(offset + 1) = static_cast<unsigned char>(value & 0xFF);
}

void writeU32At(Bytes& file, std::size_t offset, std::uint32_t value) {
    writeU16At(file, offset, static_cast<std::uint16_t>(value >> 16));
    writeU16At(file, offset + 2, static_cast<std::uint16_t>(value & 0xFFFF));
}

std::uint16_t recordCount(const Bytes& file) {
    // The count is the last field of the header, so the file must hold a whole header or at()
    // throws.
    return readU16At(file, kHeaderSize - 2);
}

// Also valid for an index equal to the record count, which gives the end of the last entry.
std::size_t entryOffset(std::size_t index) {
    return kHeaderSize + kRecordEntrySize * index;
}

std::size_t recordListEnd(const Bytes& file) {
    return entryOffset(recordCount(file)) + 2;
}

// Meant for an intact file: a record is taken to end where the next entry's begins, the last one
// at the end of the file, so the offsets must rise and lie within the file.
std::vector<RecordSpan> recordSpans(const Bytes& file, std::size_t tagOffset) {
    // The bytes before the texts: a transaction's, and a list record's by its kind.
    std::vector<RecordSpan> spans(recordCount(file));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        spans[i].begin = readU32At(file, entryOffset(i));
        spans[i].end = i + 1 < spans.size() ? readU32At(file, entryOffset(i + 1)) : file.size();
        spans[i].tag = readU16At(file, spans[i].begin + tagOffset);
        // A tagOffset of 0 stands for the list file, where the size depends on the kind of record.
        // The remainder keeps the table index within 0 to 3 whatever the tag holds.
        spans[i].fixedEnd = spans[i].begin + (tagOffset == 0 ? kListFixedSizes[spans[i].tag % 4]
                                                             : kTransactionFixedSize);
    }
    return spans;
}

// Gathers the lengths just before, at and just after each boundary in the file, where a cut
// changes what can be read. The set drops repeats and returns the lengths in rising order.
std::vector<std::size_t> telltaleCutLengths(const Bytes& file, const std::vector<RecordSpan>& spans,
                                            std::size_t appInfoSize) {
    std::set<std::size_t> lengths;
    const auto around = [&](std::size_t place) {
        // A place of 0 gives 0 and 1, a place of 20 gives 19, 20 and 21; subtracting from 0 would
        // wrap around.
        for (std::size_t length = place == 0 ? 0 : place - 1; length <= place + 1; ++length) {
            if (length <= file.size()) lengths.insert(length);
        }
    };
    for (std::size_t length = 0; length <= kHeaderSize; ++length) around(length);
    for (std::size_t i = 0; i <= recordCount(file); ++i) around(entryOffset(i));
    around(recordListEnd(file));
    around(recordListEnd(file) + appInfoSize);
    for (const RecordSpan& span : spans) {
        around(span.begin);
        around(span.fixedEnd);
        for (std::size_t at = span.fixedEnd; at < span.end && at < file.size(); ++at) {
            // A zero byte ends a text, so at + 1 is the shortest length that still holds that text
            // whole.
            if (file[at] == 0) around(at + 1);
        }
        around(span.end);
    }
    around(file.size());
    return {lengths.begin(), lengths.end()};
}

std::size_t completeRecords(const std::vector<RecordSpan>& spans, std::size_t length,
                            std::uint16_t tag) {
    std::size_t count = 0;
    for (const RecordSpan& span : spans) {
        // A record that ends exactly at the cut is complete.
        if (span.end <= length && span.tag == tag) ++count;
    }
    return count;
}

ExpectedLoad expectedLoad(const Bytes& file, const std::vector<RecordSpan>& spans,
                          std::size_t appInfoSize) {
    ExpectedLoad expected;
    if (file.size() < kHeaderSize) {
        expected.cutShort = true;
        return expected;
    }
    const std::size_t count = recordCount(file);
    expected.listed = count;
    // A count whose entries do not fit before the end of the file is damaged; so is one
    // whose entries reach past the header's application-info offset, unless an entry
    // points where the records after a list of that count and the block begin. The
    // list then ends where the file, that offset, or the earliest record with the
    // filler and the block before it says.
    const std::uint32_t appInfoId = readU32At(file, 52);
    const bool appInfoAfterStart = appInfoId > kHeaderSize;
    const std::size_t recordsStart = entryOffset(count) + 2 + appInfoSize;
    // The bound on the file size keeps the reads inside a file whose count promises more entries
    // than it holds.
    bool entryAtRecordsStart = false;
    for (std::size_t i = 0; i < count && entryOffset(i + 1) <= file.size(); ++i) {
        if (readU32At(file, entryOffset(i)) == recordsStart) entryAtRecordsStart = true;
    }
    const bool countDamaged =
        entryOffset(count) > file.size() ||
        (appInfoAfterStart && entryOffset(count) > appInfoId && !entryAtRecordsStart);
    std::size_t end = file.size();
    if (appInfoAfterStart) end = std::min<std::size_t>(end, appInfoId);
    std::size_t delivered = 0;
    // A sound count delivers every entry. With a damaged one, end can shrink as offsets are read,
    // so each entry is tested anew before it is read.
    while (delivered < count && (!countDamaged || entryOffset(delivered + 1) <= end)) {
        const std::uint32_t offset = readU32At(file, entryOffset(delivered));
        ++delivered;
        const std::size_t before = 2 + appInfoSize;
        if (countDamaged && offset > kHeaderSize) {
            // With an appInfoSize of 100, an offset of 500 pulls end down to 398; an offset too
            // small to leave room for filler and block ends the list at once.
            end = std::min<std::size_t>(end, offset > before ? offset - before : 0);
        }
        // An offset equal to the file size already has no byte to read.
        if (offset >= file.size()) {
            expected.damaged.push_back({delivered, RecordDamage::PastTheEnd});
            continue;
        }
        // Positions count from 1, spans from 0. An entry beyond the original count has no span,
        // and one pointing elsewhere than its own record cannot be predicted, so both are
        // uncertain.
        const RecordSpan* own = delivered <= spans.size() ? &spans[delivered - 1] : nullptr;
        if (own == nullptr || own->begin != offset) {
            expected.uncertain.push_back(delivered);
        } else if (own->end <= file.size()) {
            ++expected.whole;
        } else if (own->fixedEnd <= file.size()) {
            expected.damaged.push_back({delivered, RecordDamage::TextsCutShort});
            ++expected.keptCutShort;
        } else {
            expected.damaged.push_back({delivered, RecordDamage::CutShort});
        }
    }
    // With a count of 5 and 3 entries delivered, positions 4 and 5 are reported. They come last,
    // so the damaged list stays in rising order, as the comparison needs.
    for (std::size_t position = delivered + 1; position <= count; ++position) {
        expected.damaged.push_back({position, RecordDamage::NotInList});
    }
    return expected;
}

std::string compareWithExpected(const LoadResult& result, std::size_t recordsStored,
                                const ExpectedLoad& expected) {
    auto uncertain = [&expected](std::size_t position) {
        return std::find(expected.uncertain.begin(), expected.uncertain.end(), position) !=
               expected.uncertain.end();
    };
    // Whether an entry's record was found in its place is the walk's to say.
    std::vector<DamagedRecord> certain;
    // Starts by taking every uncertain entry as whole; each one the load reports as damaged takes
    // one off.
    std::size_t uncertainWhole = expected.uncertain.size();
    std::size_t foundInPlace = 0;
    for (DamagedRecord record : result.damagedRecords) {
        if (record.foundInPlace) ++foundInPlace;
        if (uncertain(record.position)) {
            --uncertainWhole;
        } else {
            // The prediction fills in only position and damage, so these fields are cleared for
            // the records to compare equal.
            record.offset = 0;
            record.foundAt = 0;
            record.foundInPlace = false;
            certain.push_back(record);
        }
    }
    if ((result.status == LoadStatus::CutShort) != expected.cutShort) return "cut short differs";
    if (result.recordsListed != expected.listed) return "records listed differ";
    if (certain != expected.damaged) return "damaged records differ";
    if (result.recordsWhole != expected.whole + uncertainWhole) return "records whole differ";
    const std::size_t stored = expected.whole + expected.keptCutShort;
    // Uncertain, found and rescued records may or may not add to the store, so the number is held
    // to a range: 10 sure ones, 2 uncertain and 1 rescued allow 10 to 13.
    const std::size_t most =
        stored + expected.uncertain.size() + foundInPlace + result.rescuedRecords.size();
    if (recordsStored < stored || recordsStored > most) {
        return "records stored: " + std::to_string(recordsStored) +
               ", records whole and kept: " + std::to_string(stored);
    }
    return {};
}

namespace {

// How often each record's bytes occur among the records. The bytes are keyed as a string:
// ordering vectors of bytes trips a false overread warning in the cross compiler's -O3.
using RecordCounts = std::map<std::string, int>;

// Loaded records are added with step 1 and originals with -1, so one map ends up holding the
// difference.
template <typename Record>
void countRecords(const std::vector<Record>& records, RecordCounts& counts, int step) {
    for (const Record& record : records) {
        const Bytes bytes = encodeRecord(record);
        counts[std::string(bytes.begin(), bytes.end())] += step;
    }
}

std::string compareCounts(const RecordCounts& counts) {
    for (const auto& [bytes, surplus] : counts) {
        // Only a surplus is an error here. A negative count is a record that was lost, which the
        // damage comparison deals with.
        if (surplus > 0) return "a record stored more often than the file holds it, or made up";
    }
    return {};
}

}  // namespace

std::string recordsAreTheOriginals(const ListDatabase& loaded, const ListDatabase& original) {
    RecordCounts counts;
    countRecords(loaded.accounts, counts, 1);
    countRecords(loaded.nameEntries, counts, 1);
    countRecords(loaded.currencies, counts, 1);
    countRecords(loaded.categories, counts, 1);
    countRecords(original.accounts, counts, -1);
    countRecords(original.nameEntries, counts, -1);
    countRecords(original.currencies, counts, -1);
    countRecords(original.categories, counts, -1);
    return compareCounts(counts);
}

std::string recordsAreTheOriginals(const TransactionDatabase& loaded,
                                   const TransactionDatabase& original) {
    // Both kinds share one map, so a record is matched by its bytes alone and not by the container
    // it was stored in.
    RecordCounts counts;
    countRecords(loaded.openingBalances(), counts, 1);
    countRecords(loaded.transactions(), counts, 1);
    countRecords(original.openingBalances(), counts, -1);
    countRecords(original.transactions(), counts, -1);
    return compareCounts(counts);
}

const LoadedBackup& loadedSample() {
    // Built on the first call and then shared by the tests, hence const.
    static const LoadedBackup loaded = [] {
        const SampleBackup files = makeSampleBackup();
        LoadedBackup backup;
        backup.listDb.loadFromBytes(files.listFile);
        backup.transactionDb.loadFromBytes(files.transactionFile);
        return backup;
    }();
    return loaded;
}

std::string exportEverything(const ListDatabase& listDb, const TransactionDatabase& transactionDb) {
    // Bytes not set below stay zero.
    fuzz::SettingsBytes settings{};
    settings[0] = 0x90;  // opening balances, no upper date bound, both outputs
    settings[2] = '.';
    settings[3] = '/';
    settings[4] = ':';
    settings[9] = 1;
    settings[10] = 1;
    // 1904 is split high byte first, into 7 and 112.
    settings[11] = 1904 >> 8;
    settings[12] = 1904 & 0xFF;
    return fuzz::exportAndCheck(listDb, transactionDb, settings);
}

}  // namespace zyn::test
