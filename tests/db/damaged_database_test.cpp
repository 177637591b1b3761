// Damaged files: every record that lies whole loads, and the result says what was
// lost, where, and how.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "db/found_records.h"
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

// An offset equal to the file's length counts as past the end too, since no byte lies there.
constexpr auto kPastTheEnd = RecordDamage::PastTheEnd;
// The file ends inside a record's fixed part and the record is left out. If only bytes of its
// texts are gone, the damage is TextsCutShort and the record still loads.
constexpr auto kCutShort = RecordDamage::CutShort;
constexpr auto kNotInList = RecordDamage::NotInList;

// Type 2 puts the record among transactions(), where payees() finds it; type 0 would put it among
// typeZeroRecords(). The date is a real one because a record with an impossible date is left out.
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
    // One-letter payees make the blocks equally long, so block n, counted from 0, starts at
    // dataStart() + n * transactionSize(). The tests find their cut points this way.
    for (const char* payee : {"A", "B", "C"})
        builder.record(test::encodeRecord(transaction(payee)));
    return builder;
}

// Holds only for a record with a one-letter payee and no other text; a memo or a longer payee
// makes it longer.
std::size_t transactionSize() {
    return test::encodeRecord(transaction("A")).size();
}

std::vector<std::string> payees(const TransactionDatabase& db) {
    std::vector<std::string> names;
    for (const Transaction& record : db.transactions()) names.emplace_back(record.payee);
    return names;
}

// Each row compares what was loaded with what was reported. A record with cut texts appears in
// payees but does not count as whole, so the two numbers can differ.
TEST(DamagedFiles, EachRecordStandsAloneAndTheResultNamesEveryDamagedOne) {
    // A cut at dataStart + 2 * recordSize + 3 leaves A, B and three bytes of C. A cut at dataStart
    // + 3 * recordSize - 2 takes only the last two bytes of C's texts.
    const std::size_t dataStart = threeTransactions().dataStart();
    const std::size_t recordSize = transactionSize();
    const struct {
        const char* name;
        Bytes file;
        std::vector<std::string> payees;
        // The count the header gives, which stands even when the list is shorter. In the row with
        // the list cut, the file ends 5 bytes into the second 8-byte entry: entry 1 is read but
        // points past the end, and entries 2 and 3 are not in the list.
        std::size_t listed;
        std::size_t whole;
        // Positions start at 1. The third value of SharesBytes is the position of the record
        // shared: {4, SharesBytes, 3} says that entry 4 names record 3's bytes.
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
        // A failed ASSERT leaves the whole test, not only this row; the trace tells which row it
        // was.
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(payees(db), c.payees);
        EXPECT_EQ(result.recordsListed, c.listed);
        EXPECT_EQ(result.recordsWhole, c.whole);
        std::vector<DamagedRecord> expected = c.damaged;
        // Adds the long tail of missing entries that a row does not spell out: from 4 with a count
        // of 65535 these are 65532. A start of 0 means none, and position > 0 then ends the loop
        // at once.
        for (std::size_t position = c.notInListFrom; position > 0 && position <= c.listed;
             ++position) {
            expected.push_back({position, kNotInList});
        }
        EXPECT_EQ(test::damageOf(result), expected);
        EXPECT_EQ(db.typeZeroRecords().size(), c.typeZero);
    }
}

// Below 78 bytes the load is refused; from there on it succeeds and reports what is gone. Type and
// creator end at byte 68, and the record count takes bytes 76 and 77, so a file of 77 bytes holds
// only half of the count.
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
        // A refused file does not count as damaged: damaged() is true just in the rows where the
        // application-info block is cut.
        EXPECT_EQ(result.damaged(), c.appInfo);
        // A block that is only partly there gives no name at all, not a piece of one.
        EXPECT_EQ(db.unfiledAccountName, result.ok() && !c.appInfo ? "Unfiled" : "");
        if (c.status == LoadStatus::CutShort) {
            EXPECT_EQ(refusalText(result, "ZYNListDB.pdb"),
                      "ZYNListDB.pdb is cut short: its " + std::to_string(c.length) +
                          (c.length == 1 ? " byte" : " bytes") + " cannot hold the 78-byte header");
        }
    }
}

// An account's fixed part is 2 + 4 + 4 + 8 + 4 + 2 = 24 bytes. Cuts after 1, 2 and 23 bytes drop
// the record. After 24 the fixed part is complete, so the account is stored without its texts, yet
// it still does not count as whole.
TEST(DamagedFiles, AListRecordCutInsideItsFixedPartIsNotStored) {
    PdbBuilder builder = test::listDatabase();
    const Account checking = test::makeAccount(1, "Checking");
    test::addRecord(builder, checking);
    test::addRecord(builder, test::makeAccount(2, "Savings"));
    // Taken after both records are added, because each entry moves the data start.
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
        // truncateTo() changes the builder it is called on, so each row cuts a copy.
        const LoadResult result = db.loadFromBytes(PdbBuilder(builder).truncateTo(c.cut).build());
        EXPECT_EQ(db.accounts.size(), c.accounts) << c.cut;
        EXPECT_EQ(result.recordsWhole, 1u);
        EXPECT_EQ(test::damageOf(result), (std::vector<DamagedRecord>{{2, c.damage}}));
    }
}

// The file with every `from` sequence replaced by `to`, as a transfer changes it.
Bytes replaced(const Bytes& file, const Bytes& from, const Bytes& to) {
    Bytes out;
    // from must not be empty: p would then stay where it is and the loop would not end.
    for (std::size_t p = 0; p < file.size();) {
        // The end of the range is held at the file's end, so no iterator passes it. The range is
        // then shorter than from, and std::equal, given both ends of both ranges, returns false
        // for unequal lengths.
        if (std::equal(from.begin(), from.end(), file.begin() + static_cast<std::ptrdiff_t>(p),
                       file.begin() +
                           static_cast<std::ptrdiff_t>(std::min(file.size(), p + from.size())))) {
            out.insert(out.end(), to.begin(), to.end());
            // The scan goes on behind the match in the input and never reads its own output, so CR
            // LF becomes CR CR LF once when line feeds are replaced.
            p += from.size();
        } else {
            out.push_back(file[p++]);
        }
    }
    return out;
}

std::vector<std::string> memos(const TransactionDatabase& db) {
    std::vector<std::string> texts;
    for (const Transaction& record : db.transactions()) texts.emplace_back(record.memo);
    return texts;
}

// Each replacement changes the file's length, so the offsets in the record list no longer fit. Day
// 13 is the byte CR and month 10 the byte LF, so the fixed part of every record is hit, not only
// the memos.
TEST(DamagedFiles, ATransferThatChangedLineEndsIsUndoneAndNamed) {
    // 13 October holds CR LF in the record's fields, the memos in their texts. Only the
    // last record's memo may hold a lone line feed: nothing tells how long its place was.
    PdbBuilder builder = test::transactionDatabase();
    std::vector<std::string> expectedMemos;
    for (const char* memo : {"one\r\ntwo", "x\r\ny\r\nz", "no line end", "a\nlone line feed"}) {
        Transaction record = transaction("P");
        record.day = 13;
        record.month = 10;
        record.memo = test::keptText(memo);
        builder.record(test::encodeRecord(record));
        expectedMemos.emplace_back(memo);
    }
    const Bytes original = builder.build();
    const struct {
        const char* name;
        // Putting a CR before every line feed would not undo the first change, because the lone
        // line feed never had one. In the second file every line feed has one added CR before it:
        // x CR LF y arrives as x CR CR LF y.
        Bytes file;
        CopyDamage damage;
    } cases[] = {
        {"every CR LF made a line feed", replaced(original, {'\r', '\n'}, {'\n'}),
         CopyDamage::CrLfToLineFeeds},
        {"every line feed made CR LF", replaced(original, {'\n'}, {'\r', '\n'}),
         CopyDamage::LineFeedsToCrLf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shows that the file really differs, so a load that repairs nothing cannot pass.
        ASSERT_NE(c.file, original);
        TransactionDatabase db;
        const LoadResult result = db.loadFromBytes(c.file);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(memos(db), expectedMemos);
        EXPECT_EQ(result.recordsWhole, 4u);
        // After the repair no record is lost or named, but damaged() is still true, because the
        // copy as a whole was changed.
        EXPECT_TRUE(result.damagedRecords.empty());
        EXPECT_EQ(result.copyRepair, (CopyRepair{c.damage, {}}));
        EXPECT_TRUE(result.damaged());
    }
}

// The right names are Dat2 and WQ71, and one or two wrong bits over both are accepted. D and E
// differ in one bit, as do 1 and 0, so Eat2 with WQ70 is two off and loads. Dxt2 is three off, a
// being 0x61 and x 0x78. Dat1 is only two off, but it is the list database's type and is refused.
TEST(DamagedFiles, AHeaderAFewBitsOffIsReadWhenSoundRecordsBackIt) {
    const struct {
        const char* type;
        const char* creator;
        // Without a record nothing backs the header, and a single wrong bit is enough to refuse
        // the file.
        bool records;
        LoadStatus status;
    } cases[] = {
        {"Eat2", "WQ71", true, LoadStatus::Loaded},
        {"Dat2", "WQ70", true, LoadStatus::Loaded},
        {"Eat2", "WQ70", true, LoadStatus::Loaded},
        {"Dat2", "Wq70", true, LoadStatus::Loaded},
        {"", "", true, LoadStatus::Loaded},
        {"Eat2", "WQ71", false, LoadStatus::TypeDiffers},
        {"Dat2", "WQ70", false, LoadStatus::CreatorDiffers},
        // Three bits off, or the other database's type: another file, not damage.
        {"Dxt2", "WQ71", true, LoadStatus::TypeDiffers},
        {"Dat2", "wq70", true, LoadStatus::CreatorDiffers},
        {"Dat1", "WQ71", true, LoadStatus::TypeDiffers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.creator);
        PdbBuilder builder(c.type, c.creator);
        builder.appInfo(Bytes(kTransactionAppInfoSize, 0));
        if (c.records) builder.record(test::encodeRecord(transaction("A")));
        TransactionDatabase db;
        const LoadResult result = db.loadFromBytes(builder.build());
        EXPECT_EQ(result.status, c.status);
        // Every row that loads has a wrong header, so headerDamage is set exactly when the load
        // succeeds.
        EXPECT_EQ(result.headerDamage.has_value(), c.status == LoadStatus::Loaded);
        EXPECT_EQ(payees(db), c.status == LoadStatus::Loaded ? std::vector<std::string>{"A"}
                                                             : std::vector<std::string>{});
    }
}

// Zero bytes read as kind 0, which both databases use: typeZeroRecords() in the one, accounts in
// the other. A wiped record must not pass for either.
TEST(DamagedFiles, AZeroedRecordIsDamageNeverARecordOfKindZero) {
    PdbBuilder transactions = threeTransactions();
    transactions.record(Bytes(transactionSize(), 0));
    TransactionDatabase transactionDb;
    const LoadResult transactionLoad = transactionDb.loadFromBytes(transactions.build());
    EXPECT_EQ(payees(transactionDb), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(transactionDb.typeZeroRecords().empty());
    EXPECT_EQ(test::damageOf(transactionLoad),
              (std::vector<DamagedRecord>{{4, RecordDamage::ZeroedFixedPart}}));

    PdbBuilder list = test::listDatabase();
    test::addRecord(list, test::makeAccount(1, "Cash"));
    // 30 zero bytes cover an account's 24-byte fixed part and two empty texts, so by length alone
    // this could be an account without a name.
    list.record(Bytes(30, 0), 2);
    test::addRecord(list, test::makeAccount(3, "Savings"));
    ListDatabase listDb;
    const LoadResult listLoad = listDb.loadFromBytes(list.build());
    ASSERT_EQ(listDb.accounts.size(), 2u);
    // Savings at index 1 shows that no nameless account slipped in before it.
    EXPECT_EQ(listDb.accounts[1].name, "Savings");
    EXPECT_EQ(test::damageOf(listLoad),
              (std::vector<DamagedRecord>{{2, RecordDamage::ZeroedFixedPart}}));
}

TEST(DamagedFiles, ARecordWipedOrWrittenOverFromASectorInsideItsFieldsIsLeftOutAndNamed) {
    // Record "B" starts 20 bytes before the first sector boundary after the data start;
    // "A" fills the bytes up to it with its memo.
    const std::size_t dataStart = threeTransactions().dataStart();
    const std::size_t recordSize = transactionSize();
    // The first multiple of 512 above dataStart, never dataStart itself: 600 gives (1 + 1) * 512 =
    // 1024, and 1024 would give 1536.
    const std::size_t boundary = (dataStart / 512 + 1) * 512;
    Transaction first = transaction("A");
    // A is recordSize plus this memo long and so ends 20 bytes before the boundary. At least
    // recordSize + 20 bytes must lie between dataStart and the boundary; the subtraction is
    // unsigned and would otherwise wrap to a huge length.
    const std::string memo(boundary - 20 - dataStart - recordSize, 'm');
    first.memo = test::keptText(memo);
    const Bytes original = test::transactionDatabase()
                               .record(test::encodeRecord(first))
                               .record(test::encodeRecord(transaction("B")))
                               .record(test::encodeRecord(transaction("C")))
                               .build();
    const std::size_t second = boundary - 20;
    // The bytes of B from the boundary on replaced by A's start, as a sector repeated.
    Bytes repeated = original;
    // Copies recordSize - 20 bytes, exactly what B has beyond the boundary, so C behind it stays
    // unchanged.
    std::copy(original.begin() + static_cast<std::ptrdiff_t>(dataStart),
              original.begin() + static_cast<std::ptrdiff_t>(dataStart + recordSize - 20),
              repeated.begin() + static_cast<std::ptrdiff_t>(boundary));
    Bytes wipedFront = original;
    // Clears B's 20 bytes before the boundary and leaves the rest, so the record is not zero
    // throughout and must still not be read as type 0.
    std::fill(wipedFront.begin() + static_cast<std::ptrdiff_t>(second),
              wipedFront.begin() + static_cast<std::ptrdiff_t>(boundary), 0);
    const struct {
        const char* name;
        Bytes file;
        RecordDamage damage;
    } cases[] = {
        {"its first bytes zero up to the boundary: kind 0 read from a wiped front", wipedFront,
         RecordDamage::ZeroedFixedPart},
        {"its bytes from the boundary on repeat another record's", repeated,
         RecordDamage::LostFixedEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionDatabase db;
        const LoadResult result = db.loadFromBytes(c.file);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(payees(db), (std::vector<std::string>{"A", "C"}));
        EXPECT_TRUE(db.typeZeroRecords().empty());
        EXPECT_EQ(test::damageOf(result), (std::vector<DamagedRecord>{{2, c.damage}}));
        ASSERT_EQ(db.leftOutRecords().size(), 1u);
        EXPECT_EQ(db.leftOutRecords().front().offset, second);
    }
}

// A record without an entry is loaded only if it does not repeat a listed one and its keys fit the
// lists handed to the load. Otherwise it goes to quarantinedRecords with the reason.
TEST(DamagedFiles, RecordsFoundWithoutAnEntryAreExportedOnlyWhenPlausibleForThisBackup) {
    // A copy of record 2 and a record of its own lie after the listed ones. Records
    // compare by their fields, so each is dated a day of its own.
    const auto dated = [](std::string payee, std::uint8_t day) {
        Transaction record = transaction(std::move(payee));
        record.day = day;
        return test::encodeRecord(record);
    };
    PdbBuilder builder = test::transactionDatabase();
    builder.record(dated("A", 1)).record(dated("B", 2)).record(dated("C", 3));
    const std::size_t recordSize = transactionSize();
    // data() adds bytes without an entry, so this copy of B is in the file but not in the list.
    builder.data(dated("B", 2));
    // Three listed records come first, then the copy, then D, which each row adds; all are
    // recordSize long.
    const std::size_t copyAt = builder.dataStart() + 3 * recordSize;
    const std::size_t ownAt = copyAt + recordSize;
    Transaction found = transaction("D");
    found.day = 4;
    const struct {
        const char* name;
        // The known keys are 5, 6 and 7, and each of the last three rows replaces one of them with
        // 9. Keys of 0 pass too, although no list record here has that key.
        std::uint32_t account;
        std::uint32_t category;
        std::uint32_t currency;
        std::optional<FoundRecordDoubt> doubt;
    } cases[] = {
        {"keys of this backup", 5, 6, 7, std::nullopt},
        {"keys 0", 0, 0, 0, std::nullopt},
        {"an account of another backup", 9, 6, 7, FoundRecordDoubt::AccountUnknown},
        {"a category of another backup", 5, 9, 7, FoundRecordDoubt::CategoryUnknown},
        {"a currency of another backup", 5, 6, 9, FoundRecordDoubt::CurrencyUnknown},
    };
    ListDatabase listDb;
    listDb.accounts.push_back(test::makeAccount(5, "Cash"));
    listDb.categories.push_back(test::makeCategory(6, "Food"));
    listDb.currencies.push_back(test::makeCurrency(7, "EUR"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        found.accountId = c.account;
        found.categoryId = c.category;
        found.currencyId = c.currency;
        TransactionDatabase db;
        const BackupKeys keys = backupKeys(listDb);
        const LoadResult result =
            db.loadFromBytes(PdbBuilder(builder).data(test::encodeRecord(found)).build(), &keys);
        // The copy is held back in every row, whatever keys D has. The last value is the list
        // position of the record it repeats, 2 for B; for the other doubts it is 0.
        std::vector<DoubtfulRecord> doubtful = {
            {copyAt, standInUniqueId(copyAt), FoundRecordDoubt::CopyOfEntry, 2}};
        std::vector<std::string> expected = {"A", "B", "C"};
        if (c.doubt) {
            doubtful.push_back({ownAt, standInUniqueId(ownAt), *c.doubt, 0});
        } else {
            expected.emplace_back("D");
        }
        EXPECT_EQ(payees(db), expected);
        EXPECT_EQ(result.quarantinedRecords, doubtful);
        EXPECT_EQ(result.rescuedRecords.size(), c.doubt ? 0u : 1u);
        // Rescued records are counted apart, so this stays at the three listed ones even when D is
        // loaded.
        EXPECT_EQ(result.recordsWhole, 3u);
    }
}

// In the first row the file holds A, X, B, C and the entries name blocks 0, 2 and 3. Block 1 has
// no entry and follows A's, so X goes after A. File order decides, not list order: with the
// entries C, B, A, X still goes after A and is then last. With no listed record before it, X goes
// first.
TEST(DamagedFiles, ARecordFoundWithoutAnEntryGoesAfterTheEntryWhoseRecordComesLastBeforeIt) {
    // Data blocks 0..4 hold A, B, C, X, Y; the entries point at blocks in the order given.
    // Records compare by their fields, so each is dated a day of its own.
    const std::vector<std::string> names = {"A", "B", "C", "X", "Y"};
    const struct {
        const char* name;
        std::vector<std::size_t> blockOrder;  // the file's blocks, by payee index
        std::vector<std::size_t> listed;      // the blocks the entries point at, in list order
        std::vector<std::string> payees;
    } cases[] = {
        {"found between two entries' records", {0, 3, 1, 2}, {0, 2, 3}, {"A", "X", "B", "C"}},
        {"found before every entry's record", {3, 0, 1, 2}, {1, 2, 3}, {"X", "A", "B", "C"}},
        {"found after the last", {0, 1, 2, 3}, {0, 1, 2}, {"A", "B", "C", "X"}},
        {"two found, each after its own", {0, 3, 1, 4, 2}, {0, 2, 4}, {"A", "X", "B", "Y", "C"}},
        {"entries out of file order", {0, 3, 1, 2}, {3, 2, 0}, {"C", "B", "A", "X"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdbBuilder builder = test::transactionDatabase();
        for (const std::size_t index : c.blockOrder) {
            Transaction record = transaction(names[index]);
            // Days 1 to 5 keep the records distinct, so none is held back as a copy.
            record.day = static_cast<std::uint8_t>(index + 1);
            builder.data(test::encodeRecord(record));
        }
        for (const std::size_t block : c.listed) builder.entryInto(block, 0);
        TransactionDatabase db;
        const LoadResult result = db.loadFromBytes(builder.build());
        EXPECT_EQ(payees(db), c.payees);
        // Payees without an entry of their own are the found ones: 5 - 3 = 2 in the row with X and
        // Y.
        EXPECT_EQ(result.rescuedRecords.size(), c.payees.size() - c.listed.size());
        EXPECT_TRUE(result.damagedRecords.empty());
    }
}

TEST(DamagedFiles, AListRecordOfUnknownKindHoldsItsBytesUpToTheNextPlaceNamed) {
    // Nothing tells how long it is: its bytes are not unclaimed, and the record before it
    // did not lose its end.
    for (const Bytes& rest : {Bytes{}, Bytes{1, 2, 3, 0}, Bytes(40, 7)}) {
        SCOPED_TRACE(rest.size());
        ListDatabase db;
        const LoadResult result =
            db.loadFromBytes(test::listDatabase()
                                 .record(test::encodeRecord(test::makeAccount(1, "First")))
                                 .record(test::kindRecord(7, rest))
                                 .record(test::encodeRecord(test::makeAccount(2, "Second")))
                                 .build());
        EXPECT_EQ(db.accounts.size(), 2u);
        EXPECT_EQ(result.recordsWhole, 2u);
        // For UnknownKind the third value is the kind itself, here 7, not a list position.
        EXPECT_EQ(test::damageOf(result),
                  (std::vector<DamagedRecord>{{2, RecordDamage::UnknownKind, 7}}));
        EXPECT_TRUE(result.unclaimedBytes.empty());
    }
}

TEST(DamagedFiles, AFoundRecordOfKindZeroIsScreenedAsEveryKindIs) {
    // Kind 0 is never exported: one of another backup is left out and named, one of this
    // backup is found and loaded; either is written to the damaged records.
    PdbBuilder builder = test::transactionDatabase();
    builder.record(test::encodeRecord(transaction("A")));
    const std::size_t foundAt = builder.dataStart() + transactionSize();
    ListDatabase listDb;
    listDb.accounts.push_back(test::makeAccount(5, "Cash"));
    const BackupKeys keys = backupKeys(listDb);
    // The list has account 5 but not 9, and the two passes differ in nothing else.
    for (const std::uint32_t account : {5u, 9u}) {
        SCOPED_TRACE(account);
        Transaction kindZero = transaction("Z");
        kindZero.recordType = 0;
        kindZero.day = 2;
        kindZero.accountId = account;
        TransactionDatabase db;
        const LoadResult result =
            db.loadFromBytes(PdbBuilder(builder).data(test::encodeRecord(kindZero)).build(), &keys);
        // A stays alone in transactions() in both passes, even when the found record is accepted.
        EXPECT_EQ(payees(db), std::vector<std::string>{"A"});
        if (account == 5) {
            EXPECT_EQ(result.rescuedRecords,
                      (std::vector<RescuedRecord>{{foundAt, standInUniqueId(foundAt)}}));
            EXPECT_TRUE(result.quarantinedRecords.empty());
            EXPECT_EQ(db.typeZeroRecords().size(), 1u);
        } else {
            EXPECT_TRUE(result.rescuedRecords.empty());
            EXPECT_EQ(result.quarantinedRecords,
                      (std::vector<DoubtfulRecord>{{foundAt, standInUniqueId(foundAt),
                                                    FoundRecordDoubt::AccountUnknown, 0}}));
            EXPECT_TRUE(db.typeZeroRecords().empty());
            ASSERT_EQ(db.leftOutRecords().size(), 1u);
            EXPECT_EQ(db.leftOutRecords().front().offset, foundAt);
        }
    }
}

// The result is filled in by hand, so only the wording is tested. Neighbours with the same damage
// share one phrase: 59 and 60, 32 to 34. Record 1 has the damage of 32 to 34 but does not adjoin
// them, so it is named apart.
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
    // The odd positions 1 to 39 are 20 records with no neighbours, so none can be joined. The last
    // phrase counts 12 more, which leaves 8 named one by one.
    for (std::size_t position = 1; position <= 40; position += 2) {
        result.damagedRecords.push_back({position, kCutShort});
    }
    const std::string many = damageReport(result).front();
    // The first line ends with the bracket because damageReport() puts what the export holds on a
    // line of its own; damageReportLine() joins the two with a semicolon.
    EXPECT_EQ(many.substr(many.rfind(';')), "; 12 more records)");

    LoadResult undamaged;
    undamaged.status = LoadStatus::Loaded;
    EXPECT_TRUE(damageReport(undamaged).empty());
}

// A fourth value of true means that the entry was wrong but its record was found. So only 11, 12
// and 13 count as left out, 3 of 65. Records 3, 10, 20 and 21 go to the second line together with
// 65, which is kept without the end of its texts.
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
    // The second number is one past the last byte, so 2505 is reported as 2504.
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

// These three findings lose no data, so they come from loadNotes() and leave damaged() false.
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
