/*
 * Checks how a list database is read from a file: each record goes by its kind to the accounts,
 * name entries, currencies or categories, and takes its key from its list entry. The tests that
 * need a file build its bytes, often cut or alter them, load them, and then look at the lists, the
 * name from the application-info block and the messages. Lookups give an index into a list, or the
 * list's size if nothing matches. A database may be loaded again, and whether that load succeeds
 * or fails, nothing of the earlier lists may remain.
 */
#include "db/list_database.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "export/list_lookup.h"
#include "support/load_through_file.h"
#include "support/record_encoders.h"
#include "support/temp_files.h"

namespace zyn {
namespace {

using test::Bytes;
using test::makeAccount;
using test::makeCategory;
using test::makeCurrency;
using test::makeNameEntry;
using test::PdbBuilder;

// Both messages are compared word for word, including the two spaces after the first sentence.
constexpr const char* kCreatorMessage = "Error loading List data.  Creator ID don't match.";
constexpr const char* kTypeMessage = "Error loading List data.  DBType don't match.";

using Loaded = test::Loaded<ListDatabase>;

Loaded load(const Bytes& file) {
    return test::loadThroughFile<ListDatabase>(file);
}

// Leaves out the header on purpose: a refused file may leave the header that was read, so tests
// that care check it themselves.
void expectEmpty(const ListDatabase& db, const std::string& label) {
    EXPECT_TRUE(db.accounts.empty()) << label;
    EXPECT_TRUE(db.nameEntries.empty()) << label;
    EXPECT_TRUE(db.currencies.empty()) << label;
    EXPECT_TRUE(db.categories.empty()) << label;
    EXPECT_EQ(db.appInfo, (std::array<unsigned char, kListAppInfoSize>{})) << label;
    EXPECT_EQ(db.unfiledAccountName, "") << label;
}

// With creator and type both wrong, only the creator's message comes. Missing and short files give
// no message, just a result that is not ok. None of these files holds a record, so even dat1, one
// bit off, has nothing to back it and is refused.
TEST(ListDatabase, FailedLoadsReportTheirMessageAndLeaveTheDatabaseEmpty) {
    const struct {
        const char* name;
        std::optional<Bytes> file;  // none: the file does not exist
        // The creator with a NUL is built from single characters, because a plain literal would
        // end at the NUL.
        std::vector<std::string> messages;
    } cases[] = {
        {"missing file", std::nullopt, {}},
        // Too short for a header: cut short, named by the front ends, not another program's.
        {"empty file", Bytes{}, {}},
        {"file ends inside the creator", test::listDatabase().truncateTo(66).build(), {}},
        {"creator in other letter case", PdbBuilder("Dat1", "wq71").build(), {kCreatorMessage}},
        {"creator with NUL in second byte",
         PdbBuilder("Dat1", std::string{'W', '\0', '7', '1'}).build(),
         {kCreatorMessage}},
        {"creator and type wrong", PdbBuilder("Dat2", "ABCD").build(), {kCreatorMessage}},
        {"type of the other database", PdbBuilder("Dat2").build(), {kTypeMessage}},
        {"type in other letter case", PdbBuilder("dat1").build(), {kTypeMessage}},
    };
    for (const auto& c : cases) {
        Loaded loaded;
        if (c.file) {
            loaded = load(*c.file);
        } else {
            const test::TempFolder folder;
            loaded.result = loaded.db.load(folder.withSeparator() + "ZYNListDB.pdb");
            loaded.messages = test::messagesOf(loaded.result);
        }
        EXPECT_FALSE(loaded.result.ok()) << c.name;
        EXPECT_EQ(loaded.messages, c.messages) << c.name;
        expectEmpty(loaded.db, c.name);
    }
}

// The second file's account is sound, but the file is refused all the same: Dat2 is the other
// database's type, and no record makes up for that. Its header stays readable while the account of
// the first load is gone.
TEST(ListDatabase, MismatchKeepsTheHeaderReadButNothingOfAnEarlierLoad) {
    const Bytes good =
        test::listDatabase().record(test::encodeRecord(makeAccount(1, "Cash")), 1).build();
    const Bytes wrongType = PdbBuilder("Dat2")
                                .appInfo(test::listAppInfo("Unfiled"))
                                .record(test::encodeRecord(makeAccount(1, "Cash")), 1)
                                .build();
    const test::TempFile goodFile(good);
    const test::TempFile wrongFile(wrongType);
    ListDatabase db;
    ASSERT_TRUE(db.load(goodFile.path()).ok());
    // Without an account from the first load, the empty lists at the end would prove nothing.
    ASSERT_EQ(db.accounts.size(), 1u);

    EXPECT_EQ(db.load(wrongFile.path()).status, LoadStatus::TypeDiffers);
    EXPECT_EQ(std::string(db.header.type.data(), 4), "Dat2");
    EXPECT_EQ(db.header.numRecords, 1);
    expectEmpty(db, "wrong type");
}

// 78 bytes are the header alone, 79 one byte more, and 200 end inside the application-info block.
// The load succeeds each time, but the name stays empty because its block is not whole.
TEST(ListDatabase, FileEndingAfterTheHeaderStillLoads) {
    for (const std::size_t length : {78u, 79u, 200u}) {
        const Loaded loaded = load(test::listDatabase().truncateTo(length).build());
        EXPECT_TRUE(loaded.result.ok()) << length;
        EXPECT_TRUE(loaded.messages.empty()) << length;
        EXPECT_TRUE(loaded.db.accounts.empty()) << length;
        EXPECT_EQ(loaded.db.unfiledAccountName, "") << length;
    }
}

// In an empty list the size is 0, so here 0 means not found. Callers must compare the index with
// the list's size before they use it.
TEST(ListDatabase, DatabaseWithoutRecordsLoadsAndEveryLookupFindsNothing) {
    const Loaded loaded = load(test::listDatabase("Unfiled").build());
    ASSERT_TRUE(loaded.result.ok());
    EXPECT_TRUE(loaded.messages.empty());
    EXPECT_EQ(loaded.db.unfiledAccountName, "Unfiled");
    EXPECT_TRUE(loaded.db.accounts.empty());
    EXPECT_EQ(ListLookup(loaded.db).accountIndex(0), 0u);
    EXPECT_EQ(loaded.db.findCurrencyIndex(0), 0u);
    EXPECT_EQ(ListLookup(loaded.db).categoryIndex(0), 0u);
    EXPECT_EQ(loaded.db.findDefaultCurrencyIndex(), 0u);
}

// The bytes are written by hand, so the layout is checked without the encoder. Numbers have their
// high byte first. Encoding each loaded record again must give the same bytes, which shows that
// the encoder used by the other tests keeps to this layout.
TEST(ListDatabase, LoadsEveryKindFromItsFileLayout) {
    // The fixed part is 2 + 4 + 4 + 8 + 4 + 2 = 24 bytes, followed by two texts that each end at a
    // NUL. The credit limit is an IEEE double: 0x40A388 gives 1.220703125 * 2048 = 2500.
    const Bytes accountBytes = {
        0x00, 0x00,                                      // kind
        0x01, 0x02, 0x03, 0x04,                          // auxLong1
        0x00, 0x00, 0xC0, 0x01,                          // currencyId
        0x40, 0xA3, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00,  // creditLimit 2500.0
        0x05, 0x06, 0x07, 0x08,                          // auxLong2
        0xFF, 0xEE,                                      // skipped
        'V',  'i',  's',  'a',  0x00,                    // name
        'c',  'a',  'r',  'd',  0x00,                    // extraText
    };
    const Bytes nameEntryBytes = {0x00, 0x01, 0xAB, 0xCD, 'J', 'o', 'e', 0x00};
    // The code takes eight bytes whatever its length, so a currency is 2 + 1 + 1 + 8 + 8 + 8 = 28
    // bytes long.
    const Bytes currencyBytes = {
        0x00, 0x02, 0x00, 0x01,                          // kind, hasDecimals 0, isDefault 1
        0x40, 0x5D, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,  // factorA 118.0
        0xBF, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // factorB -1.0
        'J',  'P',  'Y',  0,    0,    0,    0,    0,     // code
    };
    const Bytes categoryBytes = {0x00, 0x03, 0x0A, 0x0B, 0x0C, 'F', 'o', 'o', 'd', 0x00};
    const Loaded loaded = load(test::listDatabase()
                                   .record(accountBytes, 0x00A003)
                                   .record(nameEntryBytes, 0x00D001)
                                   .record(currencyBytes, 0x00C002)
                                   .record(categoryBytes, 0x00B001)
                                   .build());
    ASSERT_TRUE(loaded.result.ok());
    const ListDatabase& db = loaded.db;

    ASSERT_EQ(db.accounts.size(), 1u);
    const Account& a = db.accounts[0];
    EXPECT_EQ(a.key, 0x00A003u);
    EXPECT_EQ(a.kind, 0);
    EXPECT_EQ(a.auxLong1, 0x01020304u);
    // The bytes 00 00 C0 01 give 0xC001; low byte first they would give 0x01C00000.
    EXPECT_EQ(a.currencyId, 0x0000C001u);
    EXPECT_EQ(a.creditLimit, 2500.0);
    EXPECT_EQ(a.auxLong2, 0x05060708u);
    EXPECT_EQ(a.name, "Visa");
    EXPECT_EQ(a.extraText, "card");
    // The account does not keep the two skipped bytes, so the encoder is given them again.
    EXPECT_EQ(test::encodeRecord(a, 0xFFEE), accountBytes);

    ASSERT_EQ(db.nameEntries.size(), 1u);
    EXPECT_EQ(db.nameEntries[0].key, 0x00D001u);
    EXPECT_EQ(db.nameEntries[0].kind, 1);
    EXPECT_EQ(db.nameEntries[0].name, "Joe");
    EXPECT_EQ(test::encodeRecord(db.nameEntries[0], 0xABCD), nameEntryBytes);

    ASSERT_EQ(db.currencies.size(), 1u);
    const Currency& c = db.currencies[0];
    EXPECT_EQ(c.key, 0x00C002u);
    EXPECT_EQ(c.kind, 2);
    EXPECT_EQ(c.hasDecimals, 0);
    EXPECT_EQ(c.isDefault, 1);
    EXPECT_EQ(c.factorA, 118.0);
    EXPECT_EQ(c.factorB, -1.0);
    EXPECT_EQ(c.codeText(), "JPY");
    EXPECT_EQ(db.findDefaultCurrencyIndex(), 0u);
    EXPECT_EQ(test::encodeRecord(c), currencyBytes);

    ASSERT_EQ(db.categories.size(), 1u);
    const Category& g = db.categories[0];
    EXPECT_EQ(g.key, 0x00B001u);
    EXPECT_EQ(g.kind, 3);
    EXPECT_EQ(g.auxBytes, (std::array<unsigned char, 3>{0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(g.name, "Food");
    EXPECT_EQ(test::encodeRecord(g), categoryBytes);
}

// A list entry is a four-byte offset, one attribute byte and a three-byte unique id. Only the id
// makes the key: 0x80 and 0x123456 give 0x123456, not 0x80123456. Nor does the attribute keep a
// record out, even 0x80, the Palm delete bit.
TEST(ListDatabase, KeyIgnoresTheAttributeByte) {
    const Loaded loaded =
        load(test::listDatabase()
                 .record(test::encodeRecord(makeAccount(0, "Deleted")), 0x123456, 0x80)
                 .record(test::encodeRecord(makeAccount(0, "Busy")), 0x000007, 0xFF)
                 .build());
    ASSERT_EQ(loaded.db.accounts.size(), 2u);
    EXPECT_EQ(loaded.db.accounts[0].key, 0x123456u);
    EXPECT_EQ(loaded.db.accounts[1].key, 0x000007u);
}

// 4 is the first value above the known kinds 0 to 3, and 0xFFFF the highest that two bytes hold.
// Such records neither stop the load nor leave a gap: the account behind three of them has index
// 1.
TEST(ListDatabase, UnknownKindsAreSkipped) {
    const Loaded loaded = load(test::listDatabase()
                                   .record(test::encodeRecord(makeAccount(1, "First")), 1)
                                   .record(test::kindRecord(7, {1, 2, 3, 0}), 2)
                                   .record(test::kindRecord(4), 3)
                                   .record(test::kindRecord(0xFFFF, {0}), 4)
                                   .record(test::encodeRecord(makeAccount(5, "Second")), 5)
                                   .build());
    ASSERT_TRUE(loaded.result.ok());
    ASSERT_EQ(loaded.db.accounts.size(), 2u);
    EXPECT_EQ(loaded.db.accounts[0].name, "First");
    EXPECT_EQ(loaded.db.accounts[1].name, "Second");
    EXPECT_TRUE(loaded.db.nameEntries.empty());
    EXPECT_TRUE(loaded.db.currencies.empty());
    EXPECT_TRUE(loaded.db.categories.empty());
}

// Keys may repeat within a kind, and each kind is searched by itself. Account key 9 gives 0, the
// first of two, and key 5 gives 3, the count. Currency key 9 gives 2, although an account and a
// category have that key.
TEST(ListDatabase, LookupsReturnTheFirstRecordWithTheKeyOrTheCount) {
    PdbBuilder builder = test::listDatabase();
    for (const Account& a : {makeAccount(9, "A"), makeAccount(4, "B"), makeAccount(9, "C")}) {
        test::addRecord(builder, a);
    }
    for (const Currency& c : {makeCurrency(4, "USD"), makeCurrency(4, "EUR")}) {
        test::addRecord(builder, c);
    }
    test::addRecord(builder, makeCategory(9, "Food"));
    const Loaded loaded = load(builder.build());
    const ListDatabase& db = loaded.db;
    const ListLookup lookup(db);
    ASSERT_EQ(db.accounts.size(), 3u);
    EXPECT_EQ(lookup.accountIndex(9), 0u);
    EXPECT_EQ(lookup.accountIndex(4), 1u);
    EXPECT_EQ(lookup.accountIndex(5), 3u);
    EXPECT_EQ(db.findCurrencyIndex(4), 0u);
    EXPECT_EQ(db.findCurrencyIndex(9), 2u);
    EXPECT_EQ(lookup.categoryIndex(9), 0u);
    EXPECT_EQ(lookup.categoryIndex(4), 1u);
}

// Any value but 0 marks a currency, so the flags 0, 2, 1 give index 1. Without a mark the count
// comes back: 0, 0 gives 2.
TEST(ListDatabase, DefaultCurrencyIsTheFirstMarkedOne) {
    const struct {
        std::vector<std::uint8_t> isDefault;
        std::size_t expected;
    } cases[] = {
        {{}, 0}, {{0, 0}, 2}, {{0, 1, 0}, 1}, {{0, 2, 1}, 1}, {{1, 1}, 0},
    };
    for (const auto& c : cases) {
        ListDatabase db;
        for (const std::uint8_t flag : c.isDefault) {
            db.currencies.push_back(makeCurrency(0, "X", 1, flag));
        }
        EXPECT_EQ(db.findDefaultCurrencyIndex(), c.expected);
    }
}

// Eight letters fill the array and leave no NUL, so codeText() has to stop at the array's end by
// itself. What follows a NUL is ignored: A, NUL, B reads as A.
TEST(ListDatabase, CurrencyCodeEndsAtTheFirstNulOrAfterEightBytes) {
    const struct {
        std::array<char, 8> code;
        std::string_view expected;
    } cases[] = {
        {{'U', 'S', 'D'}, "USD"},
        {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, "ABCDEFGH"},
        {{'A', '\0', 'B'}, "A"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        Currency currency;
        currency.code = c.code;
        EXPECT_EQ(currency.codeText(), c.expected);
    }
}

TEST(ListDatabase, BuiltInDefaultCurrencyHasTwoDecimalsAndQuestionMarks) {
    const Currency c = builtInDefaultCurrency();
    EXPECT_EQ(c.key, 0u);
    EXPECT_EQ(c.kind, 2);
    EXPECT_EQ(c.hasDecimals, 1);
    EXPECT_EQ(c.isDefault, 0);
    EXPECT_EQ(c.factorA, 1.0);
    EXPECT_EQ(c.factorB, 1.0);
    // Comparing the whole array also checks the five NULs behind the question marks, which
    // codeText() would hide.
    EXPECT_EQ(c.code, (std::array<char, 8>{'?', '?', '?', 0, 0, 0, 0, 0}));
}

// An overlong name is shortened, not rejected: of thirty letters the last is dropped.
TEST(ListDatabase, UnfiledAccountNameHasAtMostTwentyNineCharacters) {
    const std::string thirty(30, 'N');
    const struct {
        std::string inBlock;
        std::string expected;
    } cases[] = {
        {"Unfiled", "Unfiled"},
        {"", ""},
        {thirty, std::string(29, 'N')},
    };
    for (const auto& c : cases) {
        const Loaded loaded = load(test::listDatabase(c.inBlock).build());
        EXPECT_EQ(loaded.db.unfiledAccountName, c.expected);
        EXPECT_EQ(loaded.db.appInfo[kListAppInfoSize - 1], 0);
    }
}

// The limits are 49 characters for an account's name, 303 for its extra text, 51 for a name entry
// and 50 for a category. They cut only what is stored; reading goes on behind the NUL of the full
// text. After a name of 55 letters the extra text is therefore "after", not the six letters left
// over.
TEST(ListDatabase, LongTextsKeepTheirFieldCapacityAndTheNextFieldFollowsThem) {
    Account longAccount = makeAccount(1, std::string(60, 'a'));
    longAccount.extraText = std::string(400, 'e');
    const NameEntry longEntry = makeNameEntry(2, std::string(70, 'n'));
    const Category longCategory = makeCategory(3, std::string(70, 'c'));

    PdbBuilder builder = test::listDatabase();
    test::addRecord(builder, longAccount);
    test::addRecord(builder, longEntry);
    test::addRecord(builder, longCategory);
    // An account whose name is followed by its extra text, with a long name.
    Account withLongName = makeAccount(3, std::string(55, 'b'));
    withLongName.extraText = "after";
    test::addRecord(builder, withLongName);
    const Loaded loaded = load(builder.build());

    ASSERT_EQ(loaded.db.accounts.size(), 2u);
    EXPECT_EQ(loaded.db.accounts[0].name, std::string(49, 'a'));
    EXPECT_EQ(loaded.db.accounts[0].extraText, std::string(303, 'e'));
    // This account is the fourth record in the file but the second account, so its index is 1.
    EXPECT_EQ(loaded.db.accounts[1].name, std::string(49, 'b'));
    EXPECT_EQ(loaded.db.accounts[1].extraText, "after");
    ASSERT_EQ(loaded.db.nameEntries.size(), 1u);
    EXPECT_EQ(loaded.db.nameEntries[0].name, std::string(51, 'n'));
    ASSERT_EQ(loaded.db.categories.size(), 1u);
    EXPECT_EQ(loaded.db.categories[0].name, std::string(50, 'c'));
}

TEST(ListDatabase, ShortFileKeepsTheRecordsItHoldsWhole) {
    Account first = makeAccount(1, "Checking");
    first.currencyId = 77;
    Account second = makeAccount(2, "Savings");
    second.currencyId = 88;
    PdbBuilder builder = test::listDatabase();
    test::addRecord(builder, first);
    test::addRecord(builder, second);
    // The file ends 4 bytes into the second record: its kind and half of auxLong1.
    const std::size_t end = builder.dataStart() + test::encodeRecord(first).size() + 4;
    const Loaded loaded = load(builder.truncateTo(end).build());
    ASSERT_TRUE(loaded.result.ok());
    ASSERT_EQ(loaded.db.accounts.size(), 1u);
    EXPECT_EQ(loaded.db.accounts[0].name, "Checking");
    EXPECT_EQ(loaded.db.accounts[0].currencyId, 77u);
    EXPECT_EQ(test::damageOf(loaded.result),
              (std::vector<DamagedRecord>{{2, RecordDamage::CutShort}}));
}

// A count of 500 with one entry costs nothing that is really there. The cut at 120 lies behind the
// header and the entry, 78 + 8 = 86, but inside the block, so name and account are both lost. An
// entry pointing past the end costs only itself.
TEST(ListDatabase, RecordsLyingWholeLoadWhateverIsDamagedAroundThem) {
    const struct {
        const char* name;
        Bytes file;
        std::size_t accounts;
        std::string unfiledName;
    } cases[] = {
        {"record count beyond the application-info block",
         test::listDatabase()
             .numRecords(500)
             .record(test::encodeRecord(makeAccount(1, "A")), 1)
             .build(),
         1, "Unfiled"},
        {"application-info block cut short",
         test::listDatabase()
             .record(test::encodeRecord(makeAccount(1, "A")), 1)
             .truncateTo(120)
             .build(),
         0, ""},
        {"entry past the end between two records",
         test::listDatabase()
             .record(test::encodeRecord(makeAccount(1, "A")), 1)
             .entryAt(0xFFFFFF00u, 2)
             .record(test::encodeRecord(makeAccount(3, "C")), 3)
             .build(),
         2, "Unfiled"},
    };
    for (const auto& c : cases) {
        const Loaded loaded = load(c.file);
        EXPECT_TRUE(loaded.result.ok()) << c.name;
        EXPECT_TRUE(loaded.messages.empty()) << c.name;
        EXPECT_EQ(loaded.db.accounts.size(), c.accounts) << c.name;
        EXPECT_EQ(loaded.db.unfiledAccountName, c.unfiledName) << c.name;
    }
}

// The entries name block 1, block 0 and block 1 again. Accounts follow the order of the entries,
// not of the file, and a block named twice gives two accounts. The key belongs to the entry, so
// the same bytes appear under 10 and 30.
TEST(ListDatabase, EntriesMayShareAndReorderTheirRecords) {
    PdbBuilder builder = test::listDatabase();
    builder.data(test::encodeRecord(makeAccount(0, "Stored second")))
        .data(test::encodeRecord(makeAccount(0, "Stored first")))
        .entryInto(1, 0, 10)
        .entryInto(0, 0, 20)
        .entryInto(1, 0, 30);
    const Loaded loaded = load(builder.build());
    ASSERT_EQ(loaded.db.accounts.size(), 3u);
    EXPECT_EQ(loaded.db.accounts[0].name, "Stored first");
    EXPECT_EQ(loaded.db.accounts[0].key, 10u);
    EXPECT_EQ(loaded.db.accounts[1].name, "Stored second");
    EXPECT_EQ(loaded.db.accounts[2].name, "Stored first");
    EXPECT_EQ(loaded.db.accounts[2].key, 30u);
}

// 65535 is the most that the 16-bit record count can hold. All entries name one 4 MiB text;
// keeping it whole for each would take about 256 GiB, so each may keep only the 51 characters that
// fit.
TEST(ListDatabase, ManyEntriesSharingOneHugeTextLoad) {
    const NameEntry huge = makeNameEntry(1, std::string(4 * 1024 * 1024, 'h'));
    PdbBuilder builder = test::listDatabase();
    builder.data(test::encodeRecord(huge));
    for (std::uint32_t id = 0; id < 65535; ++id) {
        builder.entryInto(0, 0, id);
    }
    const Loaded loaded = load(builder.build());
    ASSERT_TRUE(loaded.result.ok());
    ASSERT_EQ(loaded.db.nameEntries.size(), 65535u);
    for (const NameEntry& entry : {loaded.db.nameEntries.front(), loaded.db.nameEntries.back()}) {
        EXPECT_EQ(entry.name, std::string(51, 'h'));
    }
    EXPECT_EQ(loaded.db.nameEntries.back().key, 65534u);
}

// Loading the same file twice must not double the lists. The second file has neither account nor
// currency, so anything left from the first would show.
TEST(ListDatabase, ReloadReplacesEverything) {
    PdbBuilder first = test::listDatabase("Unfiled");
    test::addRecord(first, makeAccount(1, "Checking"));
    test::addRecord(first, makeCurrency(2, "USD", 1, 1));
    PdbBuilder second = test::listDatabase("None");
    test::addRecord(second, makeCategory(3, "Food"));
    const test::TempFile firstFile(first.build());
    const test::TempFile secondFile(second.build());

    ListDatabase db;
    ASSERT_TRUE(db.load(firstFile.path()).ok());
    ASSERT_TRUE(db.load(firstFile.path()).ok());
    EXPECT_EQ(db.accounts.size(), 1u);
    EXPECT_EQ(db.currencies.size(), 1u);

    ASSERT_TRUE(db.load(secondFile.path()).ok());
    EXPECT_TRUE(db.accounts.empty());
    EXPECT_TRUE(db.currencies.empty());
    ASSERT_EQ(db.categories.size(), 1u);
    EXPECT_EQ(db.unfiledAccountName, "None");

    // If the file cannot be read, the header is reset as well, unlike after a refused file whose
    // header was read. The status alone tells of it; the message stays empty.
    const LoadResult missing = db.load(firstFile.path() + ".missing");
    EXPECT_EQ(missing.status, LoadStatus::CannotRead);
    expectEmpty(db, "missing file after a load");
    EXPECT_EQ(db.header.numRecords, 0);
    EXPECT_TRUE(missing.refusalMessage.empty());
}

}  // namespace
}  // namespace zyn
