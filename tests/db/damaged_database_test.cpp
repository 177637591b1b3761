// Damaged files: every record that lies whole loads, and the result says what was
// lost, where, and how.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/list_database.h"
#include "db/load_result.h"
#include "db/palm_database_reader.h"
#include "db/transaction_database.h"
#include "support/load_through_file.h"
#include "support/record_encoders.h"

namespace zyn {
namespace {

using test::Bytes;
using test::PdbBuilder;

constexpr auto kPastTheEnd = RecordDamage::PastTheEnd;
constexpr auto kCutShort = RecordDamage::CutShort;
constexpr auto kNotInList = RecordDamage::NotInList;

Transaction transaction(std::string payee) {
    Transaction record;
    record.recordType = 2;
    record.day = 1;
    record.month = 1;
    record.year = 2003;
    record.payee = test::keptText(std::move(payee));
    return record;
}

// A transaction database of three records "A", "B", "C" laid out in that order.
PdbBuilder threeTransactions() {
    PdbBuilder builder = test::transactionDatabase();
    for (const char* payee : {"A", "B", "C"})
        builder.record(test::encodeRecord(transaction(payee)));
    return builder;
}

std::size_t transactionSize() {
    return test::encodeRecord(transaction("A")).size();
}

std::vector<std::string> payees(const TransactionDatabase& db) {
    std::vector<std::string> names;
    for (const Transaction& record : db.transactions) names.emplace_back(record.payee);
    return names;
}

TEST(DamagedFiles, EachRecordStandsAloneAndTheResultNamesEveryDamagedOne) {
    const std::size_t dataStart = threeTransactions().dataStart();
    const std::size_t recordSize = transactionSize();
    const struct {
        const char* name;
        Bytes file;
        std::vector<std::string> payees;
        std::size_t listed;
        std::size_t whole;
        std::vector<DamagedRecord> damaged;
        std::size_t typeZero = 0;
        std::size_t notInListFrom = 0;  // entries from here to the count are not in the list
    } cases[] = {
        {"undamaged", threeTransactions().build(), {"A", "B", "C"}, 3, 3, {}},
        {"first entry past the end",
         test::transactionDatabase()
             .entryAt(0xFFFFFFFFu)
             .record(test::encodeRecord(transaction("B")))
             .record(test::encodeRecord(transaction("C")))
             .build(),
         {"B", "C"},
         3,
         2,
         {{1, kPastTheEnd}}},
        {"middle entry past the end",
         test::transactionDatabase()
             .record(test::encodeRecord(transaction("A")))
             .entryAt(0xFFFFFFFFu)
             .record(test::encodeRecord(transaction("C")))
             .build(),
         {"A", "C"},
         3,
         2,
         {{2, kPastTheEnd}}},
        {"last entry past the end",
         // At the end exactly: the fourth entry moves the data 8 bytes on.
         threeTransactions()
             .entryAt(static_cast<std::uint32_t>(dataStart + 8 + 3 * recordSize))
             .build(),
         {"A", "B", "C"},
         4,
         3,
         {{4, kPastTheEnd}}},
        {"two entries past the end",
         test::transactionDatabase()
             .entryAt(0x7FFFFFFFu)
             .record(test::encodeRecord(transaction("B")))
             .entryAt(0xFFFFFFFFu)
             .build(),
         {"B"},
         3,
         1,
         {{1, kPastTheEnd}, {3, kPastTheEnd}}},
        {"last record cut short in its fixed part",
         threeTransactions().truncateTo(dataStart + 2 * recordSize + 3).build(),
         {"A", "B"},
         3,
         2,
         {{3, kCutShort}}},
        {"last record cut short in its texts",
         threeTransactions().truncateTo(dataStart + 3 * recordSize - 2).build(),
         {"A", "B", "C"},
         3,
         2,
         {{3, RecordDamage::TextsCutShort}}},
        {"a record cut short in its texts, named by two entries, makes one row",
         // The fourth entry moves the data 8 bytes on.
         threeTransactions()
             .entryAt(static_cast<std::uint32_t>(dataStart + 8 + 2 * recordSize))
             .truncateTo(dataStart + 8 + 3 * recordSize - 2)
             .build(),
         {"A", "B", "C"},
         4,
         2,
         {{3, RecordDamage::TextsCutShort}, {4, RecordDamage::SharesBytes, 3}}},
        {"record list cut in its middle",
         threeTransactions().truncateTo(kPdbHeaderSize + 8 + 5).build(),
         {},
         3,
         0,
         {{1, kPastTheEnd}, {2, kNotInList}, {3, kNotInList}}},
        {"record count beyond the application-info block",
         threeTransactions().numRecords(65535).build(),
         {"A", "B", "C"},
         65535,
         3,
         {},
         0,
         4},
        {"record count beyond the file, no application-info offset",
         threeTransactions().numRecords(400).appInfoId(0).build(),
         {"A", "B", "C"},
         400,
         3,
         {},
         0,
         4},
        {"entry into the header: no record is made of its bytes",
         threeTransactions().entryAt(10).build(),
         {"A", "B", "C"},
         4,
         3,
         {{4, RecordDamage::IntoHeader}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionDatabase db;
        const LoadResult result = db.loadFromBytes(c.file);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(payees(db), c.payees);
        EXPECT_EQ(result.recordsListed, c.listed);
        EXPECT_EQ(result.recordsWhole, c.whole);
        std::vector<DamagedRecord> expected = c.damaged;
        for (std::size_t position = c.notInListFrom; position > 0 && position <= c.listed;
             ++position) {
            expected.push_back({position, kNotInList});
        }
        EXPECT_EQ(test::damageOf(result), expected);
        EXPECT_EQ(db.typeZeroRecords.size(), c.typeZero);
    }
}

TEST(DamagedFiles, AFileShorterThanItsHeaderIsRefusedAndABlockCutShortIsDamage) {
    const struct {
        const char* name;
        std::size_t length;
        LoadStatus status;
        bool appInfo;
        bool empty = false;  // a database without records
    } cases[] = {
        {"empty file", 0, LoadStatus::CutShort, false},
        {"file ends after the identity", 68, LoadStatus::CutShort, false},
        {"file ends before the record count's second byte", 77, LoadStatus::CutShort, false},
        {"file ends right after the header", kPdbHeaderSize, LoadStatus::Loaded, true},
        {"file ends inside the application-info block", 200, LoadStatus::Loaded, true},
        {"whole file", 100000, LoadStatus::Loaded, false},
        // The empty list's filler is read with the header, but is not part of it.
        {"empty database ends right after its header", kPdbHeaderSize, LoadStatus::Loaded, true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdbBuilder builder = test::listDatabase("Unfiled");
        if (!c.empty) test::addRecord(builder, test::makeAccount(1, "Cash"));
        builder.truncateTo(c.length);
        ListDatabase db;
        const LoadResult result = db.loadFromBytes(builder.build());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.appInfoCutShort, c.appInfo);
        EXPECT_EQ(result.damaged(), c.appInfo);
        EXPECT_EQ(db.unfiledAccountName, result.ok() && !c.appInfo ? "Unfiled" : "");
        if (c.status == LoadStatus::CutShort) {
            EXPECT_EQ(refusalText(result, "ZYNListDB.pdb"),
                      "ZYNListDB.pdb is cut short: its " + std::to_string(c.length) +
                          (c.length == 1 ? " byte" : " bytes") + " cannot hold the 78-byte header");
        }
    }
}

TEST(DamagedFiles, AListRecordCutInsideItsFixedPartIsNotStored) {
    PdbBuilder builder = test::listDatabase();
    const Account checking = test::makeAccount(1, "Checking");
    test::addRecord(builder, checking);
    test::addRecord(builder, test::makeAccount(2, "Savings"));
    const std::size_t secondStart = builder.dataStart() + test::encodeRecord(checking).size();
    const struct {
        std::size_t cut;
        std::size_t accounts;
        RecordDamage damage;
    } cases[] = {
        {secondStart + 1, 1, kCutShort},
        {secondStart + 2, 1, kCutShort},
        {secondStart + 23, 1, kCutShort},
        {secondStart + 24, 2, RecordDamage::TextsCutShort},
    };
    for (const auto& c : cases) {
        ListDatabase db;
        const LoadResult result = db.loadFromBytes(PdbBuilder(builder).truncateTo(c.cut).build());
        EXPECT_EQ(db.accounts.size(), c.accounts) << c.cut;
        EXPECT_EQ(result.recordsWhole, 1u);
        EXPECT_EQ(test::damageOf(result), (std::vector<DamagedRecord>{{2, c.damage}}));
    }
}

TEST(DamagedFiles, TheReportNamesRunsOfOneKindOnceAndWhatTheExportHolds) {
    LoadResult result;
    result.status = LoadStatus::Loaded;
    result.recordsListed = 60;
    result.recordsWhole = 53;
    result.damagedRecords = {{1, kPastTheEnd},  {32, kPastTheEnd}, {33, kPastTheEnd},
                             {34, kPastTheEnd}, {58, kCutShort},   {59, kNotInList},
                             {60, kNotInList}};
    result.loaded = {{"transaction", "transactions", 52},
                     {"opening balance", "opening balances", 1}};
    EXPECT_EQ(damageReportLine(result),
              "7 of 60 records are left out (record 1 lies past the end of the file; records 32 "
              "to 34 lie past the end of the file; record 58 is cut short; records 59 and 60 "
              "are not in the record list); the export holds 52 transactions and 1 opening "
              "balance");

    result.damagedRecords.clear();
    for (std::size_t position = 1; position <= 40; position += 2) {
        result.damagedRecords.push_back({position, kCutShort});
    }
    const std::string many = damageReport(result).front();
    EXPECT_EQ(many.substr(many.rfind(';')), "; 12 more records)");

    LoadResult undamaged;
    undamaged.status = LoadStatus::Loaded;
    EXPECT_TRUE(damageReport(undamaged).empty());
}

TEST(DamagedFiles, TheReportTellsWhatWasKeptFoundAndUnclaimed) {
    LoadResult result;
    result.status = LoadStatus::Loaded;
    result.recordsListed = 65;
    result.damagedRecords = {{3, RecordDamage::IntoRecord, 0, true},
                             {10, RecordDamage::SharesBytes, 9, true},
                             {11, RecordDamage::UnknownKind, 7, false},
                             {12, RecordDamage::ImpossibleDate},
                             {13, RecordDamage::NotFinite},
                             {20, RecordDamage::IntoHeader, 0, true},
                             {21, RecordDamage::IntoHeader, 0, true},
                             {65, RecordDamage::TextsCutShort}};
    result.rescuedRecords = {{5000, standInUniqueId(5000)}, {5100, standInUniqueId(5100)}};
    result.unclaimedBytes = {{2487, 2505}};
    EXPECT_EQ(damageReport(result),
              (std::vector<std::string>{
                  "3 of 65 records are left out (record 11 is of unknown kind 7; record 12 has an "
                  "impossible date or time; record 13 has an amount that is not a finite number)",
                  "record 3 points into the middle of a record and its record was found in its "
                  "place; record 10 points at record 9's bytes and its record was found in its "
                  "place; records 20 and 21 point into the header and their records were found "
                  "in their places; record 65 is kept with its texts cut short",
                  "2 records with no entry were found at bytes 5000 and 5100 and loaded",
                  "bytes 2487 to 2504 belong to no record",
                  "the export holds no records",
              }));
}

TEST(DamagedFiles, NotesTellOfNoLoss) {
    LoadResult result;
    result.status = LoadStatus::Loaded;
    result.appInfoOffset = 88;
    result.appInfoStart = 600;
    result.bytesAfterRecords = 1;
    result.entriesSharingBytes = 2;
    EXPECT_FALSE(result.damaged());
    EXPECT_EQ(
        loadNotes(result),
        (std::vector<std::string>{
            "the header gives the application-info block's offset as 88, but the block "
            "lies at 600",
            "1 byte follows the last record", "2 entries read the record of an earlier entry"}));
}

}  // namespace
}  // namespace zyn
