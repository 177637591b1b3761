// Every prefix of the sample backup's files loads as far as it goes, and exports.

#include <gtest/gtest.h>

#include <string>

#include "db/list_database.h"
#include "db/notifier.h"
#include "db/transaction_database.h"
#include "hostile_support.h"
#include "support/sample_backup.h"

namespace zyn::test {
namespace {

// Loads the first `length` bytes of the file. Too short a prefix to hold the creator
// is refused with the creator message; any longer one loads without a message.
template <typename Database>
bool loadPrefix(const Bytes& file, std::size_t length, const std::string& creatorMessage,
                Database& cut) {
    CollectingNotifier messages;
    const bool loaded =
        cut.loadFromBytes(Bytes(file.begin(), file.begin() + static_cast<long>(length)), messages);
    if (length < kCreatorFieldEnd) {
        EXPECT_FALSE(loaded);
        EXPECT_EQ(messages.messages, std::vector<std::string>{creatorMessage});
        return false;
    }
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(messages.messages.empty());
    return loaded;
}

// The records wholly inside the prefix are the full file's; for record types that
// stop the load only the one record the cut goes through can follow them.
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

TEST(TruncatedFiles, EveryPrefixOfTheTransactionFileLoadsTheRecordsItHolds) {
    const SampleBackup sample = makeSampleBackup();
    const Bytes& file = sample.transactionFile;
    const std::vector<RecordSpan> spans = recordSpans(file, kTransactionTypeOffset);
    CollectingNotifier fullMessages;
    TransactionDatabase full;
    ASSERT_TRUE(full.loadFromBytes(file, fullMessages));
    ListDatabase listDb;
    ASSERT_TRUE(listDb.loadFromBytes(sample.listFile, fullMessages));

    for (std::size_t length = 0; length <= file.size(); ++length) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        TransactionDatabase cut;
        if (loadPrefix(file, length, "Error loading Trans data.  Creator ID don't match.", cut)) {
            // Every entry read counts: one the file cut short is a record of type 0.
            const std::size_t entries = length >= kHeaderSize ? recordCount(file) : 0;
            EXPECT_EQ(
                cut.typeZeroRecords.size() + cut.openingBalances.size() + cut.transactions.size(),
                entries);
            expectLeadingRecords(cut.openingBalances, full.openingBalances,
                                 completeRecords(spans, length, 1), true);
            expectLeadingRecords(cut.transactions, full.transactions,
                                 completeRecords(spans, length, 2), true);
        }
        ASSERT_EQ(exportEverything(listDb, cut), "");
        if (HasFatalFailure()) return;
    }
}

TEST(TruncatedFiles, EveryPrefixOfTheListFileLoadsTheRecordsItHolds) {
    const SampleBackup sample = makeSampleBackup();
    const Bytes& file = sample.listFile;
    const std::vector<RecordSpan> spans = recordSpans(file, 0);
    CollectingNotifier fullMessages;
    ListDatabase full;
    ASSERT_TRUE(full.loadFromBytes(file, fullMessages));
    TransactionDatabase transactionDb;
    ASSERT_TRUE(transactionDb.loadFromBytes(sample.transactionFile, fullMessages));

    for (std::size_t length = 0; length <= file.size(); ++length) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        ListDatabase cut;
        if (loadPrefix(file, length, "Error loading List data.  Creator ID don't match.", cut)) {
            if (length >= recordListEnd(file) + kListAppInfoSize) {
                EXPECT_EQ(cut.unfiledAccountName, full.unfiledAccountName);
            }
            // Where entries the cut left unreadable go is the loader's choice.
            expectLeadingRecords(cut.accounts, full.accounts, completeRecords(spans, length, 0),
                                 false);
            expectLeadingRecords(cut.nameEntries, full.nameEntries,
                                 completeRecords(spans, length, 1), false);
            expectLeadingRecords(cut.currencies, full.currencies, completeRecords(spans, length, 2),
                                 false);
            expectLeadingRecords(cut.categories, full.categories, completeRecords(spans, length, 3),
                                 false);
        }
        ASSERT_EQ(exportEverything(cut, transactionDb), "");
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace zyn::test
