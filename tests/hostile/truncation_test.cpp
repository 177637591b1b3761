// A cut of the sample backup's files at any place where a cut shows something new (in
// the header, around each entry, each record's start and end, the end of its fixed part
// and of each text) loads every record it holds whole, says exactly which records it
// lost and how, and exports.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "hostile_support.h"
#include "support/sample_backup.h"

namespace zyn::test {
namespace {

// Loads the first `length` bytes of the file. Too short a prefix to hold the header
// is refused as cut short; any longer one loads, with the damage that the record list
// and the record spans predict.
template <typename Database>
bool loadPrefix(const Bytes& file, std::size_t length, const std::vector<RecordSpan>& spans,
                Database& cut, bool& textsCut) {
    const Bytes prefix(file.begin(), file.begin() + static_cast<long>(length));
    const LoadResult result = cut.loadFromBytes(prefix);
    if (length < kHeaderSize) {
        EXPECT_EQ(result.status, LoadStatus::CutShort);
        return false;
    }
    EXPECT_TRUE(result.ok());
    constexpr std::size_t appInfoSize =
        std::is_same_v<Database, ListDatabase> ? kListAppInfoSize : kTransactionAppInfoSize;
    const ExpectedLoad expected = expectedLoad(prefix, spans, appInfoSize);
    EXPECT_TRUE(expected.uncertain.empty());
    EXPECT_EQ(compareWithExpected(result, recordsStored(cut), expected), "");
    EXPECT_EQ(result.damaged(), length < file.size());
    textsCut = std::any_of(
        result.damagedRecords.begin(), result.damagedRecords.end(),
        [](const DamagedRecord& record) { return record.damage == RecordDamage::TextsCutShort; });
    return result.ok();
}

// The records wholly inside the prefix are the full file's, in order; after them
// only records the cut goes through can follow.
template <typename Record>
void expectLeadingRecords(const std::vector<Record>& cut, const std::vector<Record>& full,
                          std::size_t complete, bool atMostOneMore) {
    ASSERT_GE(cut.size(), complete);
    if (atMostOneMore) {
        EXPECT_LE(cut.size(), complete + 1);
    }
    for (std::size_t i = 0; i < complete; ++i) {
        ASSERT_TRUE(sameRecord(cut[i], full[i])) << "record " << i;
    }
}

TEST(TruncatedFiles, EachTelltaleCutOfTheTransactionFileLoadsTheRecordsItHolds) {
    const SampleBackup sample = makeSampleBackup();
    const Bytes& file = sample.transactionFile;
    const std::vector<RecordSpan> spans = recordSpans(file, kTransactionTypeOffset);
    TransactionDatabase full;
    ASSERT_TRUE(full.loadFromBytes(file).ok());
    ListDatabase listDb;
    ASSERT_TRUE(listDb.loadFromBytes(sample.listFile).ok());

    for (const std::size_t length : telltaleCutLengths(file, spans, kTransactionAppInfoSize)) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        TransactionDatabase cut;
        // A transaction cut short in its texts is kept; one cut before them is not.
        bool textsCut = false;
        if (loadPrefix(file, length, spans, cut, textsCut)) {
            // Apart from a record whose texts are cut, each is one of the file's, once.
            if (!textsCut) {
                EXPECT_EQ(recordsAreTheOriginals(cut, full), "");
            }
            expectLeadingRecords(cut.openingBalances(), full.openingBalances(),
                                 completeRecords(spans, length, 1), true);
            expectLeadingRecords(cut.transactions(), full.transactions(),
                                 completeRecords(spans, length, 2), true);
        }
        ASSERT_EQ(exportEverything(listDb, cut), "");
        if (HasFatalFailure()) return;
    }
}

TEST(TruncatedFiles, EachTelltaleCutOfTheListFileLoadsTheRecordsItHolds) {
    const SampleBackup sample = makeSampleBackup();
    const Bytes& file = sample.listFile;
    const std::vector<RecordSpan> spans = recordSpans(file, 0);
    ListDatabase full;
    ASSERT_TRUE(full.loadFromBytes(file).ok());
    TransactionDatabase transactionDb;
    ASSERT_TRUE(transactionDb.loadFromBytes(sample.transactionFile).ok());

    for (const std::size_t length : telltaleCutLengths(file, spans, kListAppInfoSize)) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        ListDatabase cut;
        // A list record cut short in its texts is kept; one cut before them is not.
        bool textsCut = false;
        if (loadPrefix(file, length, spans, cut, textsCut)) {
            // Apart from a record whose texts are cut, each is one of the file's, once.
            if (!textsCut) {
                EXPECT_EQ(recordsAreTheOriginals(cut, full), "");
            }
            if (length >= recordListEnd(file) + kListAppInfoSize) {
                EXPECT_EQ(cut.unfiledAccountName, full.unfiledAccountName);
            }
            expectLeadingRecords(cut.accounts, full.accounts, completeRecords(spans, length, 0),
                                 true);
            expectLeadingRecords(cut.nameEntries, full.nameEntries,
                                 completeRecords(spans, length, 1), true);
            expectLeadingRecords(cut.currencies, full.currencies, completeRecords(spans, length, 2),
                                 true);
            expectLeadingRecords(cut.categories, full.categories, completeRecords(spans, length, 3),
                                 true);
        }
        ASSERT_EQ(exportEverything(cut, transactionDb), "");
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace zyn::test
