/*
 * Checks what the program tells about a loaded backup, and how account types chosen by name reach
 * the list of QIF types. The databases are built in memory, and householdLists supplies the same
 * accounts and currencies to the two tests that need them. The listing tests compare the whole
 * text, so a change to any line, space or plural of the listing shows up here and has to be made
 * in the expected text as well.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/account_type_choices.h"
#include "export/backup_listing.h"
#include "support/export_fixture.h"
#include "support/record_encoders.h"

namespace zyn {
namespace {

// The date is all that tells these records apart; the other arguments are zero, which is why the
// export's total comes out as 0,00.
Transaction dated(std::uint8_t month, std::uint8_t day, std::uint16_t year) {
    return test::makeTransaction(month, day, year, 0, 0.0);
}

// Holds the awkward cases on purpose: two accounts named Visa in different currencies, and Travel,
// whose currency 99 is in no currency record and is listed as question marks.
ListDatabase householdLists() {
    ListDatabase listDb;
    listDb.accounts = {test::makeAccount(10, "Checking", 1),
                       test::makeAccount(11, "Visa", 1, 2500.0), test::makeAccount(12, "Visa", 2),
                       test::makeAccount(13, "Travel", 99, 12.5)};
    listDb.currencies = {test::makeCurrency(1, "USD", 1, 1), test::makeCurrency(2, "JPY", 0, 0)};
    listDb.categories.resize(3);
    listDb.unfiledAccountName = "Unfiled";
    return listDb;
}

// Choices apply in order and the last one for an account wins: Travel set to Cash and then to
// CCard ends as CCard. One choice for Visa sets both accounts of that name. The five expected
// types are the four accounts in list order and then the unfiled account.
TEST(ApplyAccountTypeChoices, TypesEveryAccountOfTheNameAndTheUnfiledAccountByNameOrLabel) {
    const ListDatabase listDb = householdLists();
    using T = QifAccountType;
    struct Case {
        std::vector<AccountTypeChoice> choices;
        std::vector<QifAccountType> expected;
        std::vector<std::string> unmatched;
    };
    const Case cases[] = {
        {{}, {T::Bank, T::Bank, T::Bank, T::Bank, T::Bank}, {}},
        {{{"Visa", T::CCard}}, {T::Bank, T::CCard, T::CCard, T::Bank, T::Bank}, {}},
        {{{"Unfiled Account", T::Cash}}, {T::Bank, T::Bank, T::Bank, T::Bank, T::Cash}, {}},
        {{{"Travel", T::Cash}, {"Travel", T::CCard}},
         {T::Bank, T::Bank, T::Bank, T::CCard, T::Bank},
         {}},
        // The unfiled account answers to its stored name as to its label, as the
        // account filter does; names match exactly.
        {{{"Unfiled", T::Cash}, {"visa", T::CCard}, {"Checking", T::Cash}},
         {T::Cash, T::Bank, T::Bank, T::Bank, T::Cash},
         {"visa"}},
    };
    for (const Case& c : cases) {
        // Entries left from another database are reset first.
        std::vector<QifAccountType> types = {T::Cash, T::Cash};
        // The call rewrites types in place and returns the names that fit no account, so the types
        // are compared after it.
        EXPECT_EQ(applyAccountTypeChoices(c.choices, listDb, types), c.unmatched);
        EXPECT_EQ(types, c.expected);
    }
}

// The record dated in month 13 counts among the five transactions but has no place in the date
// span or in the export, which therefore has 4 rows.
TEST(WriteBackupListing, ShowsAccountsCurrenciesAndTheDateSpan) {
    const ListDatabase listDb = householdLists();
    TransactionDatabase transDb;
    Transaction balance;
    // Type 1 makes these two records opening balances: the listing counts them on a line of their
    // own, not among the transactions.
    balance.recordType = 1;
    test::addRecords(transDb, {balance, balance});
    // Out of date order, with one record whose date is invalid.
    test::addRecords(transDb, {dated(3, 15, 2003), dated(13, 1, 2003), dated(1, 2, 2003),
                               dated(12, 30, 2003), dated(6, 1, 2003)});
    // None of the three is left to the default, so the expected text proves that the listing
    // follows the settings: 02.01.2003 and 2500,00.
    ExportSettings settings;
    settings.monthFirst = false;
    settings.dateSeparator = ".";
    settings.decimalSymbol = ",";

    // The load report is filled in by hand, so its counts need not match the databases: it says 9
    // list records although the lists hold fewer. The listing takes the lines about the files from
    // here and the rest from the databases.
    BackupLoad load;
    load.list.status = LoadStatus::Loaded;
    load.list.recordsListed = load.list.recordsWhole = 9;
    load.transactions.status = LoadStatus::Loaded;
    // The counts fit together: 10 listed less 7 whole leaves the 3 damaged records named below.
    load.transactions.recordsListed = 10;
    load.transactions.recordsWhole = 7;
    load.transactions.damagedRecords = {
        {1, RecordDamage::PastTheEnd}, {9, RecordDamage::CutShort}, {10, RecordDamage::NotInList}};
    load.transactions.appInfoCutShort = true;
    // Offset and start agree here, so this file gets no line about a misplaced block. The list
    // file's 88 and 152 differ and do get one.
    load.transactions.appInfoOffset = 160;
    load.transactions.appInfoStart = 160;
    load.transactions.rescuedRecords = {{900, standInUniqueId(900)}};
    // The singular and plural words travel with the count, and 5 picks the plural.
    load.transactions.loaded = {{"transaction", "transactions", 5}};
    load.list.appInfoOffset = 88;
    load.list.appInfoStart = 152;
    load.list.bytesAfterRecords = 3;

    std::ostringstream out;
    writeBackupListing(out, "/backup/", load, listDb, transDb, settings);
    // The escaped question marks for Travel's currency keep the compiler from reading two of them
    // and the bracket after them as a trigraph.
    EXPECT_EQ(out.str(),
              "Backup folder: /backup/\n"
              "ZYNListDB.pdb: 9 records listed, 9 read whole, 0 damaged\n"
              "  the header gives the application-info block's offset as 88, but the block "
              "lies at 152\n"
              "  3 bytes follow the last record\n"
              "ZYNTransDB.pdb: 10 records listed, 7 read whole, 3 damaged, 1 found without an "
              "entry\n"
              "  the application-info block is cut short\n"
              "  3 of 10 records are left out (record 1 lies past the end of the file; record 9 "
              "is cut short; record 10 is not in the record list)\n"
              "  1 record with no entry was found at byte 900 and loaded\n"
              "  the export holds 5 transactions\n"
              "Accounts: 4\n"
              "  1. Checking (USD), credit limit 0,00\n"
              "  2. Visa (USD), credit limit 2500,00\n"
              "  3. Visa (JPY), credit limit 0\n"
              "  4. Travel (?\?\?), credit limit 12,50\n"
              "Unfiled account: Unfiled Account\n"
              "Currencies: 2\n"
              "  USD, 2 decimals, default\n"
              "  JPY, no decimals\n"
              "Categories: 3\n"
              "Opening balances: 2\n"
              "Transactions: 5, from 02.01.2003 to 30.12.2003\n"
              // What the export would hold, dates and amounts in the same forms.
              "Export of every account, every date: 4 rows\n"
              "  account  rows  first       last           total\n"
              "  Unfiled     4  02.01.2003  30.12.2003  0,00 USD\n");
}

// With nothing loaded, the empty folder name is shown as the current folder, the transactions line
// carries no date span, and the export is told as 0 rows without a table.
TEST(WriteBackupListing, CopesWithAnEmptyBackup) {
    std::ostringstream out;
    BackupLoad load;
    writeBackupListing(out, "", load, ListDatabase{}, TransactionDatabase{}, ExportSettings{});
    EXPECT_EQ(out.str(),
              "Backup folder: (current folder)\n"
              "ZYNListDB.pdb: 0 records listed, 0 read whole, 0 damaged\n"
              "ZYNTransDB.pdb: 0 records listed, 0 read whole, 0 damaged\n"
              "Accounts: 0\n"
              "Unfiled account: \n"
              "Currencies: 0\n"
              "Categories: 0\n"
              "Opening balances: 0\n"
              "Transactions: 0\n"
              "Export of every account, every date: 0 rows\n");
}

}  // namespace
}  // namespace zyn
