#include "hostile_support.h"

#include "database_input.h"
#include "db/notifier.h"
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

const LoadedBackup& loadedSample() {
    static const LoadedBackup loaded = [] {
        const SampleBackup files = makeSampleBackup();
        LoadedBackup backup;
        CollectingNotifier notifier;
        backup.listDb.loadFromBytes(files.listFile, notifier);
        backup.transactionDb.loadFromBytes(files.transactionFile, notifier);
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
