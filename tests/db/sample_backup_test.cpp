/*
 * Holds the sample backup to its generator and to its expected content. The first test compares
 * the files in the source tree byte for byte with freshly generated ones. The second writes
 * generated bytes to a temporary folder and loads them, so what it proves reaches the committed
 * files only through the first test.
 */
#include "support/sample_backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "db/backup_folder.h"
#include "db/backup_loader.h"
#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/list_lookup.h"
#include "support/temp_files.h"

namespace zyn {
namespace {

TEST(SampleBackup, CommittedFilesMatchTheGenerator) {
    const std::filesystem::path folder = test::sourceTreePath("samples/backup");
    // Stops here when no source folder is known, since joining a file name to an empty path would
    // look in the working directory.
    ASSERT_FALSE(folder.empty()) << "ZYN_SOURCE_DIR is not set";
    const test::SampleBackup sample = test::makeSampleBackup();
    // Compares inside EXPECT_TRUE so that a mismatch prints the message below and not two binary
    // files.
    EXPECT_TRUE(test::readFile(folder / kListDatabaseFileName) == sample.listFile)
        << "regenerate with: cmake --build --preset native --target sample_backup";
    EXPECT_TRUE(test::readFile(folder / kTransactionDatabaseFileName) == sample.transactionFile)
        << "regenerate with: cmake --build --preset native --target sample_backup";
}

TEST(SampleBackup, LoadsAsAHouseholdYear) {
    const test::TempFolder folder;
    const test::SampleBackup sample = test::makeSampleBackup();
    folder.write(kListDatabaseFileName, sample.listFile);
    folder.write(kTransactionDatabaseFileName, sample.transactionFile);
    ASSERT_TRUE(backupFilesPresent(folder.withSeparator()));

    ListDatabase list;
    TransactionDatabase transactions;
    const BackupLoad load = loadBackup(folder.withSeparator(), list, transactions);
    ASSERT_TRUE(load.ok());
    EXPECT_FALSE(load.damaged());
    EXPECT_EQ(load.list.recordsWhole, load.list.recordsListed);
    // The 65 records are the 5 opening balances and 60 transactions counted below.
    EXPECT_EQ(load.transactions.recordsWhole, 65u);

    EXPECT_EQ(list.accounts.size(), 5u);
    EXPECT_EQ(list.currencies.size(), 2u);
    EXPECT_EQ(list.categories.size(), 15u);
    EXPECT_EQ(list.nameEntries.size(), 1u);
    EXPECT_EQ(list.unfiledAccountName, "Unfiled");
    ASSERT_LT(list.findDefaultCurrencyIndex(), list.currencies.size());
    EXPECT_EQ(list.currencies[list.findDefaultCurrencyIndex()].codeText(), "USD");

    EXPECT_EQ(transactions.openingBalances().size(), 5u);
    EXPECT_EQ(transactions.transactions().size(), 60u);
    EXPECT_TRUE(transactions.typeZeroRecords().empty());
    // Every key a transaction names is in the list database, or 0.
    const ListLookup lookup(list);
    for (const Transaction& t : transactions.transactions()) {
        // An index below the table's size means the key was found. Key 0 is accepted for accounts
        // and categories but not for currencies.
        EXPECT_TRUE(t.accountId == 0 || lookup.accountIndex(t.accountId) < list.accounts.size());
        EXPECT_TRUE(t.categoryId == 0 ||
                    lookup.categoryIndex(t.categoryId) < list.categories.size());
        EXPECT_LT(list.findCurrencyIndex(t.currencyId), list.currencies.size());
    }
}

}  // namespace
}  // namespace zyn
