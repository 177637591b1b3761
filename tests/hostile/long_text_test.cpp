// 65,535 entries pointing into one text of a megabyte: every record holds what its
// own bytes say (the loading time is shown by the benchmark).

#include <gtest/gtest.h>

#include <string>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "support/long_text_databases.h"

namespace zyn::test {
namespace {

constexpr std::size_t kTextLength = std::size_t{1} << 20;

TEST(LongSharedTexts, EntriesAtTheRecordGetItsTextsCutToTheirCapacities) {
    // Odd entries start inside the payee: their fixed part is text, so their record
    // type is no known one and they are dropped.
    const Bytes file = longTextTransactionDatabase(kTextLength, LongTextLayout::Interleaved);
    TransactionDatabase database;
    ASSERT_TRUE(database.loadFromBytes(file).ok());
    EXPECT_TRUE(database.typeZeroRecords().empty());
    EXPECT_TRUE(database.openingBalances().empty());
    ASSERT_EQ(database.transactions().size(), (kLongTextEntryCount + 1) / 2);
    for (const Transaction& transaction : database.transactions()) {
        ASSERT_EQ(transaction.payee, std::string(kPayeeCapacity - 1, kLongTextByte));
        ASSERT_EQ(transaction.number, kLongTextNumber);
        ASSERT_EQ(transaction.memo, kLongTextMemo);
        ASSERT_EQ(transaction.year, 2003);
    }
}

TEST(LongSharedTexts, EntriesAtSuccessiveOffsetsIntoTheTextReadNothingAndTheRecordIsFound) {
    const Bytes file = longTextTransactionDatabase(kTextLength, LongTextLayout::SuccessiveOffsets);
    TransactionDatabase database;
    const LoadResult result = database.loadFromBytes(file);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(database.typeZeroRecords().empty());
    EXPECT_TRUE(database.openingBalances().empty());
    // No entry names the record's start: it is found by the walk, with a stand-in ID.
    ASSERT_EQ(database.transactions().size(), 1u);
    ASSERT_EQ(result.rescuedRecords.size(), 1u);
    EXPECT_EQ(database.transactions()[0].uniqueId, result.rescuedRecords[0].uniqueId);
    EXPECT_EQ(result.damagedRecords.size(), kLongTextEntryCount);
}

TEST(LongSharedTexts, AccountsSharingOneLongNameKeepItsFirst49Characters) {
    const Bytes file = longTextListDatabase(kTextLength);
    ListDatabase database;
    ASSERT_TRUE(database.loadFromBytes(file).ok());
    ASSERT_EQ(database.accounts.size(), kLongTextEntryCount);
    for (std::size_t i = 0; i < database.accounts.size(); ++i) {
        const Account& account = database.accounts[i];
        ASSERT_EQ(account.key, i);
        ASSERT_EQ(account.name, std::string(kAccountNameCapacity - 1, kLongTextByte));
        ASSERT_EQ(account.extraText, kLongTextMemo);
    }
}

}  // namespace
}  // namespace zyn::test
