/*
 * Encodes records into database files held in memory, loads them and compares what was kept with
 * what went in. A record's type decides which of three sequences it joins, or that it is dropped.
 * Each record is a fixed part of 53 bytes followed by the payee, number and memo, each ended by a
 * zero byte, and several expected values are worked out from that layout. The later tests cover
 * how long the texts stay valid, how they are cut to their capacity, and files that end early or
 * whose entries overlap.
 */
#include "db/transaction_database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/load_through_file.h"
#include "support/record_encoders.h"

namespace zyn {
namespace {

using test::Bytes;
using test::PdbBuilder;

using Loaded = test::Loaded<TransactionDatabase>;

// Returns the database together with the load result and the messages, so that one load can be
// checked for all three.
Loaded load(const Bytes& file) {
    return test::loadThroughFile<TransactionDatabase>(file);
}

// The texts of a transaction refer to characters stored elsewhere. The payee parameter ends with
// this call, so keptText has to hold its characters; a string literal can be assigned directly
// because it lasts as long as the program.
Transaction transaction(std::uint16_t recordType, std::string payee, std::uint8_t day = 1) {
    Transaction t;
    t.day = day;
    t.month = 1;
    t.year = 2003;
    t.recordType = recordType;
    t.payee = test::keptText(std::move(payee));
    return t;
}

// Keeps the order of the sequence, so one comparison checks both which records were kept and where
// they stand.
std::vector<std::string> payees(const std::vector<Transaction>& records) {
    std::vector<std::string> result;
    for (const Transaction& t : records) {
        result.emplace_back(t.payee);
    }
    return result;
}

// A file with both creator and type wrong gives only the creator message, so the creator is
// checked first. An empty file fails too, but without a message. The last case holds a complete
// record, which must still not reach any sequence once the file is refused.
TEST(TransactionDatabase, IdentityMismatchShowsOneMessageAndLoadsNothing) {
    const struct {
        const char* name;
        Bytes file;
        std::vector<std::string> messages;
    } cases[] = {
        {"empty file", {}, {}},
        {"creator and type wrong",
         PdbBuilder("Dat1", "WQ7").build(),
         {"Error loading Trans data.  Creator ID don't match."}},
        {"list database type",
         PdbBuilder("Dat1").record(test::encodeRecord(transaction(2, "x"))).build(),
         {"Error loading Trans data.  DBType don't match."}},
    };
    for (const auto& c : cases) {
        const Loaded loaded = load(c.file);
        EXPECT_FALSE(loaded.result.ok()) << c.name;
        EXPECT_EQ(loaded.messages, c.messages) << c.name;
        EXPECT_TRUE(loaded.db.transactions().empty()) << c.name;
        EXPECT_TRUE(loaded.db.typeZeroRecords().empty()) << c.name;
        EXPECT_TRUE(loaded.db.openingBalances().empty()) << c.name;
    }

    // An empty path counts as a file that cannot be read, not as a refusal, so there is no message
    // to show.
    TransactionDatabase db;
    const LoadResult emptyPath = db.load("");
    EXPECT_EQ(emptyPath.status, LoadStatus::CannotRead);
    EXPECT_TRUE(emptyPath.refusalMessage.empty());
}

TEST(TransactionDatabase, ReadsTheFixedFieldsBigEndianAndEmptyTexts) {
    // The bytes of a multi-byte field mostly differ, so a wrong byte order would show: 0x07 0xD3
    // is 2003 with the high byte first, and 0x12 to 0x15 give 0x12131415. For the amount, 0x4059
    // holds exponent 6 and fraction 1.5625, and 1.5625 * 64 is 100.
    const Bytes first = {
        15,   6,    0x07, 0xD3,                          // day, month, year 2003
        21,   45,   0x00, 0x02,                          // hour, minute, recordType
        0x00, 0x00, 0xA0, 0x01,                          // accountId
        0x00, 0x00, 0xA0, 0x02,                          // transferAccountId
        0x00, 0x00, 0xB0, 0x03,                          // categoryId
        0x00, 0x00, 0xC0, 0x02,                          // currencyId
        0x40, 0x59, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // amount 100.0
        0xC0, 0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // accountAmount -12.5
        1,    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,  // isDebit, auxByte1, auxLong, auxWord
        0x18, 1,    1,    0x19, 0x1A,                    // isTax, isCleared, isReconciled, aux
        0,    0,    0,                                   // payee, number, memo
    };
    // The fixed part is 53 bytes, and the three empty texts add one zero byte each.
    ASSERT_EQ(first.size(), 56u);
    Bytes second = test::encodeRecord(transaction(2, "Second"));
    const Loaded loaded = load(test::transactionDatabase().record(first).record(second).build());
    ASSERT_TRUE(loaded.result.ok());
    ASSERT_EQ(loaded.db.transactions().size(), 2u);
    const Transaction& t = loaded.db.transactions()[0];
    EXPECT_EQ(t.day, 15);
    EXPECT_EQ(t.month, 6);
    EXPECT_EQ(t.year, 2003);
    EXPECT_EQ(t.hour, 21);
    EXPECT_EQ(t.minute, 45);
    EXPECT_EQ(t.recordType, 2);
    EXPECT_EQ(t.accountId, 0xA001u);
    EXPECT_EQ(t.transferAccountId, 0xA002u);
    EXPECT_EQ(t.categoryId, 0xB003u);
    EXPECT_EQ(t.currencyId, 0xC002u);
    EXPECT_EQ(t.amount, 100.0);
    EXPECT_EQ(t.accountAmount, -12.5);
    EXPECT_EQ(t.isDebit, 1);
    EXPECT_EQ(t.auxByte1, 0x11);
    EXPECT_EQ(t.auxLong, 0x12131415u);
    EXPECT_EQ(t.auxWord, 0x1617);
    // Flag bytes are kept as stored and not reduced to 0 or 1.
    EXPECT_EQ(t.isTax, 0x18);
    EXPECT_EQ(t.isCleared, 1);
    EXPECT_EQ(t.isReconciled, 1);
    EXPECT_EQ(t.auxByte2, 0x19);
    EXPECT_EQ(t.auxByte3, 0x1A);
    EXPECT_EQ(t.payee, "");
    EXPECT_EQ(t.number, "");
    EXPECT_EQ(t.memo, "");
    // Encoding the loaded record gives back the handwritten bytes, which ties the encoder used by
    // the other tests to this layout.
    EXPECT_EQ(test::encodeRecord(t), first);
    EXPECT_EQ(loaded.db.transactions()[1].payee, "Second");
}

TEST(TransactionDatabase, RecordTypeChoosesTheSequenceFileOrderAndUniqueIdsAreKept) {
    PdbBuilder builder = test::transactionDatabase();
    // The days 20, 3 and 11 are out of order on purpose of the check: sorting by date would change
    // the expected sequence. Types 3 and 0xFFFF stand for the values above 2, which join no
    // sequence.
    const struct {
        std::uint16_t recordType;
        const char* payee;
        std::uint8_t day;
    } records[] = {
        {2, "t-20", 20},   {1, "ob-a", 1},  {0, "zero", 5},
        {3, "dropped", 6}, {2, "t-03", 3},  {0xFFFF, "dropped too", 7},
        {1, "ob-b", 1},    {2, "t-11", 11},
    };
    // Each record's unique ID is the position's, with attribute bits above it.
    std::uint32_t uniqueId = 0xE001;
    for (const auto& r : records) {
        builder.record(test::encodeRecord(transaction(r.recordType, r.payee, r.day)), uniqueId++,
                       0xC0);
    }
    const Loaded loaded = load(builder.build());
    ASSERT_TRUE(loaded.result.ok());
    EXPECT_EQ(payees(loaded.db.transactions()), (std::vector<std::string>{"t-20", "t-03", "t-11"}));
    EXPECT_EQ(payees(loaded.db.openingBalances()), (std::vector<std::string>{"ob-a", "ob-b"}));
    EXPECT_EQ(payees(loaded.db.typeZeroRecords()), (std::vector<std::string>{"zero"}));

    const auto uniqueIds = [](const std::vector<Transaction>& sequence) {
        std::vector<std::uint32_t> ids;
        for (const Transaction& t : sequence) ids.push_back(t.uniqueId);
        return ids;
    };
    // Dropped records use up an ID as well: t-03 is fifth in the file and keeps 0xE005. The
    // attribute byte 0xC0 must not show up in the loaded IDs.
    EXPECT_EQ(uniqueIds(loaded.db.transactions()),
              (std::vector<std::uint32_t>{0xE001, 0xE005, 0xE008}));
    EXPECT_EQ(uniqueIds(loaded.db.openingBalances()), (std::vector<std::uint32_t>{0xE002, 0xE007}));
}

// The texts refer into the file's bytes, which every copy of the database keeps.
TEST(TransactionDatabase, TextsOutliveTheDatabaseTheyWereCopiedFromAndItsReload) {
    Transaction t = transaction(2, "Corner Grocery and Deli");
    t.memo = "weekly shopping for the family";
    const test::Bytes file = test::transactionDatabase().record(test::encodeRecord(t)).build();
    // Declared outside the block so that it outlives both the original database and the temporary
    // file.
    TransactionDatabase copy;
    {
        const test::TempFile temp(file);
        TransactionDatabase original;
        ASSERT_TRUE(original.load(temp.path()).ok());
        // The copy is taken between two loads. The record added afterwards must not appear in it,
        // and neither the reload nor the end of the original may take away the bytes its texts
        // refer to.
        copy = original;
        original.add(transaction(2, "made after the load"));
        ASSERT_TRUE(original.load(temp.path()).ok());
    }
    ASSERT_EQ(copy.transactions().size(), 1u);
    EXPECT_EQ(copy.transactions()[0].payee, "Corner Grocery and Deli");
    EXPECT_EQ(copy.transactions()[0].memo, "weekly shopping for the family");
}

TEST(TransactionDatabase, TextsKeepLineBreaksAndTheirCapacity) {
    Transaction t = transaction(2, std::string(150, 'p'));
    t.number = test::keptText(std::string(30, '7'));
    t.memo = "First line\r\nSecond line\nThird";
    Transaction longMemo = transaction(2, "Joe's \"Diner\", Main St.");
    longMemo.number = "1001";
    longMemo.memo = test::keptText(std::string(400, 'm'));
    const Loaded loaded = load(test::transactionDatabase()
                                   .record(test::encodeRecord(t))
                                   .record(test::encodeRecord(longMemo))
                                   .build());
    ASSERT_EQ(loaded.db.transactions().size(), 2u);
    // Each text keeps only its first characters: 99 of 150 for the payee, 19 of 30 for the number
    // and 304 of 400 for the memo. The number and memo behind an overlong text still read
    // correctly, so the rest of that text has to be skipped and not taken for the next field.
    EXPECT_EQ(loaded.db.transactions()[0].payee, std::string(99, 'p'));
    EXPECT_EQ(loaded.db.transactions()[0].number, std::string(19, '7'));
    EXPECT_EQ(loaded.db.transactions()[0].memo, "First line\r\nSecond line\nThird");
    EXPECT_EQ(loaded.db.transactions()[1].payee, "Joe's \"Diner\", Main St.");
    EXPECT_EQ(loaded.db.transactions()[1].number, "1001");
    EXPECT_EQ(loaded.db.transactions()[1].memo, std::string(304, 'm'));
}

TEST(TransactionDatabase, ShortFileKeepsARecordCutInItsTextsAndNothingOfRecordsPastItsEnd) {
    Transaction opening = transaction(1, "Opening");
    Transaction cut = transaction(2, "Cut off in the payee");
    cut.amount = 42.0;
    PdbBuilder builder = test::transactionDatabase();
    builder.record(test::encodeRecord(opening))
        .record(test::encodeRecord(cut))
        .record(test::encodeRecord(transaction(2, "Never read")));
    // The file ends after the whole first record, the 53 fixed bytes of the second and 5 bytes of
    // its payee. The second record therefore keeps its amount and the payee "Cut o", while the
    // third would start beyond the end.
    const std::size_t end = builder.dataStart() + test::encodeRecord(opening).size() + 53 + 5;
    const Loaded loaded = load(builder.truncateTo(end).build());
    // Damage to records does not fail the load and shows no message; it is only listed in the
    // result.
    ASSERT_TRUE(loaded.result.ok());
    EXPECT_TRUE(loaded.messages.empty());
    ASSERT_EQ(loaded.db.openingBalances().size(), 1u);
    ASSERT_EQ(loaded.db.transactions().size(), 1u);
    EXPECT_EQ(loaded.db.transactions()[0].amount, 42.0);
    EXPECT_EQ(loaded.db.transactions()[0].payee, "Cut o");
    EXPECT_EQ(loaded.db.transactions()[0].number, "");
    EXPECT_TRUE(loaded.db.typeZeroRecords().empty());
    // Damaged records are numbered from 1 by their place in the file, so the whole opening balance
    // is record 1 and is not listed.
    EXPECT_EQ(test::damageOf(loaded.result),
              (std::vector<DamagedRecord>{{2, RecordDamage::TextsCutShort},
                                          {3, RecordDamage::PastTheEnd}}));
}

TEST(TransactionDatabase, ManyEntriesOverlappingOneHugeTextLoad) {
    // One real record whose fixed part has no zero byte after its record type, so that
    // an entry starting anywhere later reads a record type above 2 and is dropped.
    Transaction real = transaction(2, std::string(4 * 1024 * 1024, 'x'));
    // With the type in bytes 6 and 7, an entry one byte late reads 0x02 and 0x11 as type 0x0211,
    // and one two bytes late reads 0x1111. A zero byte in any field after the type could yield a
    // small type and let a false record in.
    real.hour = 9;
    real.minute = 30;
    real.accountId = real.transferAccountId = real.categoryId = real.currencyId = 0x11111111;
    const std::uint64_t bits = 0x4011111111111111;
    // The bits are copied because an ordinary amount contains zero bytes; 42.0, for instance, is
    // 0x4045 followed by six of them.
    std::memcpy(&real.amount, &bits, sizeof real.amount);
    real.accountAmount = real.amount;
    real.isDebit = real.auxByte1 = real.isTax = real.isCleared = real.isReconciled = 1;
    real.auxByte2 = real.auxByte3 = 1;
    real.auxLong = 0x11111111;
    real.auxWord = 0x1111;
    real.memo = "memo";

    // Entries from deep inside the payee down to the record's start, then the record.
    PdbBuilder builder = test::transactionDatabase();
    builder.data(test::encodeRecord(real));
    // Together with the entry for the record itself this makes 65535 entries. Nearly all of them
    // start inside the same 4 MiB payee, so a loader that went through the text to its end for
    // each one would process about 256 GiB. The largest offset still lies well within the payee,
    // where the type reads as 0x7878.
    for (std::size_t delta = 65534; delta > 0; --delta) {
        builder.entryInto(0, delta);
    }
    builder.entryInto(0, 0);
    const Loaded loaded = load(builder.build());
    ASSERT_TRUE(loaded.result.ok());
    EXPECT_TRUE(loaded.db.typeZeroRecords().empty());
    EXPECT_TRUE(loaded.db.openingBalances().empty());
    ASSERT_EQ(loaded.db.transactions().size(), 1u);
    // The payee is cut to 99 characters, yet the memo is found, so for the real record the end of
    // the whole 4 MiB text must be located.
    EXPECT_EQ(loaded.db.transactions()[0].payee, std::string(99, 'x'));
    EXPECT_EQ(loaded.db.transactions()[0].number, "");
    EXPECT_EQ(loaded.db.transactions()[0].memo, "memo");
}

}  // namespace
}  // namespace zyn
