#include "hostile_support.h"

#include <algorithm>

#include "database_input.h"
#include "support/sample_backup.h"

namespace zyn::test {

std::uint16_t readU16At(const Bytes& file, std::size_t offset) {
    return static_cast<std::uint16_t>(file.at(offset) << 8 | file.at(offset + 1));
}

std::uint32_t readU32At(const Bytes& file, std::size_t offset) {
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
    return readU16At(file, kHeaderSize - 2);
}

std::size_t entryOffset(std::size_t index) {
    return kHeaderSize + kRecordEntrySize * index;
}

std::size_t recordListEnd(const Bytes& file) {
    return entryOffset(recordCount(file)) + 2;
}

std::vector<RecordSpan> recordSpans(const Bytes& file, std::size_t tagOffset) {
    std::vector<RecordSpan> spans(recordCount(file));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        spans[i].begin = readU32At(file, entryOffset(i));
        spans[i].end = i + 1 < spans.size() ? readU32At(file, entryOffset(i + 1)) : file.size();
        spans[i].tag = readU16At(file, spans[i].begin + tagOffset);
    }
    return spans;
}

std::size_t completeRecords(const std::vector<RecordSpan>& spans, std::size_t length,
                            std::uint16_t tag) {
    std::size_t count = 0;
    for (const RecordSpan& span : spans) {
        if (span.end <= length && span.tag == tag) ++count;
    }
    return count;
}

ExpectedLoad expectedLoad(const Bytes& file, const std::vector<RecordSpan>& spans,
                          std::size_t appInfoSize, std::size_t keptFrom) {
    ExpectedLoad expected;
    if (file.size() < kHeaderSize) {
        expected.headerCutShort = true;
        return expected;
    }
    const std::size_t count = recordCount(file);
    expected.listed = count;
    // A count whose entries do not fit before the end of the file or the header's
    // application-info offset is damaged: the list then ends where the file, that
    // offset, or the earliest record with the filler and the block before it says.
    const std::uint32_t appInfoId = readU32At(file, 52);
    const bool appInfoAfterStart = appInfoId > kHeaderSize;
    const bool countDamaged =
        entryOffset(count) > file.size() || (appInfoAfterStart && entryOffset(count) > appInfoId);
    std::size_t end = file.size();
    if (appInfoAfterStart) end = std::min<std::size_t>(end, appInfoId);
    std::size_t delivered = 0;
    while (delivered < count && (!countDamaged || entryOffset(delivered + 1) <= end)) {
        const std::uint32_t offset = readU32At(file, entryOffset(delivered));
        ++delivered;
        const std::size_t before = 2 + appInfoSize;
        if (countDamaged && offset > kHeaderSize) {
            end = std::min<std::size_t>(end, offset > before ? offset - before : 0);
        }
        if (offset >= file.size()) {
            expected.damaged.push_back({delivered, RecordDamage::PastTheEnd});
            continue;
        }
        const auto span = std::find_if(spans.begin(), spans.end(),
                                       [offset](const RecordSpan& s) { return s.begin == offset; });
        if (span == spans.end()) {
            expected.uncertain.push_back(delivered);
        } else if (span->end <= file.size()) {
            ++expected.whole;
        } else {
            expected.damaged.push_back({delivered, RecordDamage::CutShort});
            if (offset + keptFrom <= file.size()) ++expected.keptCutShort;
        }
    }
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
    std::vector<DamagedRecord> certain;
    std::size_t uncertainWhole = expected.uncertain.size();
    for (const DamagedRecord& record : result.damagedRecords) {
        if (uncertain(record.position)) {
            --uncertainWhole;
        } else {
            certain.push_back(record);
        }
    }
    if (result.headerCutShort != expected.headerCutShort) return "header cut short differs";
    if (result.recordsListed != expected.listed) return "records listed differ";
    if (certain != expected.damaged) return "damaged records differ";
    if (result.recordsWhole != expected.whole + uncertainWhole) return "records whole differ";
    const std::size_t stored = expected.whole + expected.keptCutShort;
    if (recordsStored < stored || recordsStored > stored + expected.uncertain.size()) {
        return "records stored: " + std::to_string(recordsStored) +
               ", records whole and kept: " + std::to_string(stored);
    }
    return {};
}

const LoadedBackup& loadedSample() {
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
    fuzz::SettingsBytes settings{};
    settings[0] = 0x90;  // opening balances, no upper date bound, both outputs
    settings[2] = '.';
    settings[3] = '/';
    settings[4] = ':';
    settings[9] = 1;
    settings[10] = 1;
    settings[11] = 1904 >> 8;
    settings[12] = 1904 & 0xFF;
    return fuzz::exportAndCheck(listDb, transactionDb, settings);
}

}  // namespace zyn::test
