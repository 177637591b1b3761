// Damaged files: every record that lies whole loads, and the result says what was
// lost, where, and how.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/list_database.h"
#include "db/load_result.h"
#include "db/palm_database_reader.h"
#include "db/transaction_database.h"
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
        {"last record cut short",
         threeTransactions().truncateTo(dataStart + 2 * recordSize + 3).build(),
         {"A", "B"},
         3,
         2,
         {{3, kCutShort}},
         1},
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
        {"entry into the header: read as it stands",
         threeTransactions().entryAt(10).build(),
         {"A", "B", "C"},
         4,
         4,
         {},
         1},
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
        EXPECT_EQ(result.damagedRecords, expected);
        EXPECT_EQ(db.typeZeroRecords.size(), c.typeZero);
        EXPECT_FALSE(result.headerCutShort);
    }
}

TEST(DamagedFiles, AHeaderOrApplicationInfoCutShortIsDamage) {
    const struct {
        const char* name;
        std::size_t length;
        bool header;
        bool appInfo;
        bool empty = false;  // a database without records
    } cases[] = {
        {"file ends after the identity", 68, true, false},
        {"file ends before the record count's second byte", 77, true, false},
        {"file ends inside the application-info block", 200, false, true},
        {"whole file", 0, false, false},
        // The empty list's filler is read with the header, but is not part of it.
        {"empty database ends right after its header", kPdbHeaderSize, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdbBuilder builder = test::listDatabase("Unfiled");
        if (!c.empty) test::addRecord(builder, test::makeAccount(1, "Cash"));
        if (c.length > 0) builder.truncateTo(c.length);
        ListDatabase db;
        const LoadResult result = db.loadFromBytes(builder.build());
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.headerCutShort, c.header);
        EXPECT_EQ(result.appInfoCutShort, c.appInfo);
        EXPECT_EQ(result.damaged(), c.header || c.appInfo);
        EXPECT_EQ(db.unfiledAccountName, c.header || c.appInfo ? "" : "Unfiled");
    }
}

TEST(DamagedFiles, AListRecordWhoseKindIsCutIsNotStoredAndOneCutLaterIsKept) {
    PdbBuilder builder = test::listDatabase();
    const Account checking = test::makeAccount(1, "Checking");
    test::addRecord(builder, checking);
    test::addRecord(builder, test::makeAccount(2, "Savings"));
    const std::size_t secondStart = builder.dataStart() + test::encodeRecord(checking).size();
    for (const std::size_t cut : {secondStart + 1, secondStart + 2}) {
        ListDatabase db;
        const LoadResult result = db.loadFromBytes(PdbBuilder(builder).truncateTo(cut).build());
        EXPECT_EQ(db.accounts.size(), cut == secondStart + 1 ? 1u : 2u) << cut;
        EXPECT_EQ(result.recordsWhole, 1u);
        EXPECT_EQ(result.damagedRecords, (std::vector<DamagedRecord>{{2, kCutShort}}));
    }
}

TEST(DamagedFiles, DescriptionNamesRunsOfOneKindOnce) {
    LoadResult result;
    result.status = LoadStatus::Loaded;
    result.recordsListed = 60;
    result.recordsWhole = 55;
    result.damagedRecords = {{1, kPastTheEnd},  {32, kPastTheEnd}, {33, kPastTheEnd},
                             {34, kPastTheEnd}, {58, kCutShort},   {59, kNotInList},
                             {60, kNotInList}};
    EXPECT_EQ(describeDamage(result, true),
              "7 of 60 records are damaged (record 1 lies past the end of the file; records 32 "
              "to 34 lie past the end of the file; record 58 is cut short; records 59 and 60 "
              "are not in the record list)");
    EXPECT_EQ(describeDamage(result, false), "7 of 60 records are damaged");

    result.damagedRecords.clear();
    for (std::size_t position = 1; position <= 40; position += 2) {
        result.damagedRecords.push_back({position, kCutShort});
    }
    EXPECT_EQ(describeDamage(result, true).substr(describeDamage(result, true).rfind(';')),
              "; 12 more records)");

    LoadResult header;
    header.status = LoadStatus::Loaded;
    header.headerCutShort = true;
    EXPECT_EQ(describeDamage(header, true), "the header is cut short");
    header.headerCutShort = false;
    EXPECT_EQ(describeDamage(header, true), "");
}

}  // namespace
}  // namespace zyn
