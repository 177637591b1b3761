// Single-byte corruptions of the headers and record lists, and record lists made
// hostile on purpose: each file loads as the loaders define, with the damage its
// record list predicts, or is refused with its message, and exports without fault.

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "hostile_support.h"
#include "support/sample_backup.h"

namespace zyn::test {
namespace {

struct Database {
    const char* name;
    Bytes SampleBackup::*file;
    std::string typeMessage;
    std::string creatorMessage;
    std::size_t tagOffset;
    std::size_t appInfoSize;
};

const Database kDatabases[] = {
    {"list", &SampleBackup::listFile, "Error loading List data.  DBType don't match.",
     "Error loading List data.  Creator ID don't match.", 0, kListAppInfoSize},
    {"transaction", &SampleBackup::transactionFile,
     "Error loading Trans data.  DBType don't match.",
     "Error loading Trans data.  Creator ID don't match.", kTransactionTypeOffset,
     kTransactionAppInfoSize},
};

struct Outcome {
    bool loaded = false;
    std::vector<std::string> messages;
    std::string exportProblem;
    // How the damage report and the records stored differ from the prediction.
    std::string damageProblem;
    // A record stored twice, or one made of bytes that are no record.
    std::string recordProblem;
};

// A database's file in the sample backup and where its records lie, worked out once
// for all the files made from it.
struct IntactFile {
    Bytes bytes;
    std::vector<RecordSpan> spans;
};

const IntactFile& intactFile(const Database& database) {
    static const std::vector<IntactFile> files = [] {
        const SampleBackup sample = makeSampleBackup();
        std::vector<IntactFile> intact;
        for (const Database& each : kDatabases) {
            intact.push_back({sample.*each.file, recordSpans(sample.*each.file, each.tagOffset)});
        }
        return intact;
    }();
    return files[static_cast<std::size_t>(&database - kDatabases)];
}

// Loads the file as its database and exports it with the sample's other database.
Outcome loadAndExport(const Database& database, const Bytes& file) {
    const ExpectedLoad expected =
        expectedLoad(file, intactFile(database).spans, database.appInfoSize);
    Outcome outcome;
    LoadResult result;
    if (database.file == &SampleBackup::listFile) {
        ListDatabase listDb;
        result = listDb.loadFromBytes(file);
        outcome.damageProblem = compareWithExpected(result, recordsStored(listDb), expected);
        outcome.recordProblem = recordsAreTheOriginals(listDb, loadedSample().listDb);
        outcome.exportProblem = exportEverything(listDb, loadedSample().transactionDb);
    } else {
        TransactionDatabase transactionDb;
        result = transactionDb.loadFromBytes(file);
        outcome.damageProblem = compareWithExpected(result, recordsStored(transactionDb), expected);
        outcome.recordProblem = recordsAreTheOriginals(transactionDb, loadedSample().transactionDb);
        outcome.exportProblem = exportEverything(loadedSample().listDb, transactionDb);
    }
    outcome.loaded = result.ok();
    if (!result.ok()) outcome.damageProblem.clear();
    if (!result.refusalMessage.empty()) outcome.messages = {std::string(result.refusalMessage)};
    return outcome;
}

// What a byte of the header or record list changed from `was` to `value` at `offset`
// does to the load: a type or creator one or two bits off is damage, read all the same.
std::vector<std::string> expectedMessages(const Database& database, std::size_t offset,
                                          unsigned char was, unsigned char value) {
    if (std::popcount(static_cast<unsigned>(was ^ value)) <= 2) return {};
    if (offset >= kTypeFieldEnd - 4 && offset < kTypeFieldEnd) return {database.typeMessage};
    if (offset >= kTypeFieldEnd && offset < kCreatorFieldEnd) return {database.creatorMessage};
    return {};
}

// The bytes whose change shows something new: every byte of the header, and every byte
// of the entries at the list's two ends and in its middle and of the filler after it.
// The entries between behave as their neighbours do.
std::vector<std::size_t> telltaleListBytes(const Bytes& file) {
    std::vector<std::size_t> offsets;
    for (std::size_t offset = 0; offset < kHeaderSize; ++offset) offsets.push_back(offset);
    const std::size_t count = recordCount(file);
    for (std::size_t entry = 0; entry < count; ++entry) {
        if (entry > 1 && entry != count / 2 && entry + 2 < count) continue;
        for (std::size_t offset = entryOffset(entry); offset < entryOffset(entry + 1); ++offset)
            offsets.push_back(offset);
    }
    for (std::size_t offset = entryOffset(count); offset < recordListEnd(file); ++offset)
        offsets.push_back(offset);
    return offsets;
}

TEST(CorruptedFiles, AChangedTelltaleByteOfTheHeaderOrRecordListLoadsOrIsRefusedWithItsMessage) {
    for (const Database& database : kDatabases) {
        const Bytes& original = intactFile(database).bytes;
        for (const std::size_t offset : telltaleListBytes(original)) {
            const unsigned char was = original[offset];
            for (const unsigned char value :
                 {static_cast<unsigned char>(0x00), static_cast<unsigned char>(0xFF),
                  static_cast<unsigned char>(was ^ 0x80)}) {
                if (value == was) continue;
                SCOPED_TRACE(std::string(database.name) + " file, byte " + std::to_string(offset) +
                             " set to " + std::to_string(value));
                Bytes file = original;
                file[offset] = value;
                const Outcome outcome = loadAndExport(database, file);
                const std::vector<std::string> messages =
                    expectedMessages(database, offset, was, value);
                EXPECT_EQ(outcome.loaded, messages.empty());
                EXPECT_EQ(outcome.messages, messages);
                EXPECT_EQ(outcome.damageProblem, "");
                EXPECT_EQ(outcome.recordProblem, "");
                ASSERT_EQ(outcome.exportProblem, "");
            }
        }
    }
}

// Changes to the record count and to every entry's offset.
struct ListChange {
    std::string what;
    std::function<void(Bytes&)> apply;
};

void setEveryOffset(Bytes& file, std::uint32_t offset) {
    for (std::size_t i = 0; i < recordCount(file); ++i) writeU32At(file, entryOffset(i), offset);
}

std::vector<ListChange> hostileRecordLists(const Bytes& original) {
    const auto size = static_cast<std::uint32_t>(original.size());
    const std::uint16_t count = recordCount(original);
    std::vector<ListChange> changes;
    for (const std::uint32_t numRecords : {0u, 1u, count - 1u, count + 1u, 0xFFFFu}) {
        changes.push_back({"record count " + std::to_string(numRecords), [numRecords](Bytes& file) {
                               writeU16At(file, kHeaderSize - 2,
                                          static_cast<std::uint16_t>(numRecords));
                           }});
    }
    for (const std::uint32_t offset :
         {0u, 10u, 77u, 78u, size - 1, size, size + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        changes.push_back({"every offset " + std::to_string(offset),
                           [offset](Bytes& file) { setEveryOffset(file, offset); }});
    }
    changes.push_back({"offsets counting down from the end", [size](Bytes& file) {
                           for (std::size_t i = 0; i < recordCount(file); ++i) {
                               writeU32At(file, entryOffset(i),
                                          size - static_cast<std::uint32_t>(i));
                           }
                       }});
    return changes;
}

TEST(CorruptedFiles, HostileRecordListsLoadAndExport) {
    for (const Database& database : kDatabases) {
        const Bytes& original = intactFile(database).bytes;
        for (const ListChange& change : hostileRecordLists(original)) {
            SCOPED_TRACE(std::string(database.name) + " file, " + change.what);
            Bytes file = original;
            change.apply(file);
            const Outcome outcome = loadAndExport(database, file);
            EXPECT_TRUE(outcome.loaded);
            EXPECT_TRUE(outcome.messages.empty());
            EXPECT_EQ(outcome.damageProblem, "");
            EXPECT_EQ(outcome.recordProblem, "");
            EXPECT_EQ(outcome.exportProblem, "");
        }
    }
}

TEST(CorruptedFiles, EntriesPointingAtOneRecordWhileTheOthersLieUnclaimedLoadEachRecordOnce) {
    const SampleBackup sample = makeSampleBackup();

    Bytes transactionFile = sample.transactionFile;
    const std::uint16_t transactionCount = recordCount(transactionFile);
    setEveryOffset(transactionFile, readU32At(transactionFile, entryOffset(transactionCount - 1u)));
    const TransactionDatabase& full = loadedSample().transactionDb;
    TransactionDatabase shared;
    ASSERT_TRUE(shared.loadFromBytes(transactionFile).ok());
    ASSERT_EQ(shared.transactions().size(), full.transactions().size());
    ASSERT_EQ(shared.openingBalances().size(), full.openingBalances().size());
    EXPECT_EQ(recordsAreTheOriginals(shared, full), "");
    // Each record the list lost lies in its entry's place and takes that entry's ID.
    for (std::size_t i = 0; i < full.transactions().size(); ++i) {
        EXPECT_EQ(shared.transactions()[i].uniqueId, full.transactions()[i].uniqueId);
    }

    Bytes listFile = sample.listFile;
    const std::vector<RecordSpan> spans = recordSpans(listFile, 0);
    std::size_t accountEntry = 0;
    while (spans[accountEntry].tag != 0) ++accountEntry;
    setEveryOffset(listFile, static_cast<std::uint32_t>(spans[accountEntry].begin));
    ListDatabase listDb;
    ASSERT_TRUE(listDb.loadFromBytes(listFile).ok());
    EXPECT_EQ(recordsAreTheOriginals(listDb, loadedSample().listDb), "");
    ASSERT_EQ(listDb.accounts.size(), loadedSample().listDb.accounts.size());
    for (std::size_t i = 0; i < listDb.accounts.size(); ++i) {
        EXPECT_EQ(listDb.accounts[i].key, loadedSample().listDb.accounts[i].key);
    }
    EXPECT_EQ(exportEverything(listDb, shared), "");
}

}  // namespace
}  // namespace zyn::test
