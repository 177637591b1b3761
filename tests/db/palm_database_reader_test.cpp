/*
 * Checks how a Palm database reader turns file bytes into header fields, record entries, numbers
 * and texts, and how it behaves when the bytes run out. Most tests build their bytes in memory,
 * either as literals or through PdbBuilder, and hand them to the reader with readerOver; the last
 * ones open files on disk. The reader carries a position and a failure flag from call to call, so
 * the order of calls matters: the header comes first, then the record list, and a seek to a record
 * starts afresh after a failure.
 */
#include "db/palm_database_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pdb_builder.h"
#include "support/temp_files.h"

namespace zyn {
namespace {

using test::Bytes;

// The bytes move into the reader, which is returned by value, so a test needs to keep no buffer
// alive beside it.
PalmDatabaseReader readerOver(Bytes bytes) {
    PalmDatabaseReader reader;
    reader.openBytes(std::move(bytes));
    return reader;
}

void seekTo(PalmDatabaseReader& reader, std::size_t offset) {
    // Only the offset matters here; the entry's second word, which carries attributes and unique
    // id, is zero. The cast limits offsets to 32 bits.
    reader.seekToRecord(RecordEntry{static_cast<std::uint32_t>(offset), 0});
}

TEST(PalmDatabaseReader, ReadsBigEndianNumbers) {
    // The seven bytes are used up exactly: two give 0x07D3 = 2003, four give 0x12345678, one gives
    // 0xFE. Reading the last byte must therefore not count as running past the end.
    auto reader = readerOver({0x07, 0xD3, 0x12, 0x34, 0x56, 0x78, 0xFE});
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::uint8_t u8 = 0;
    reader.readU16(u16);
    reader.readU32(u32);
    reader.readU8(u8);
    EXPECT_EQ(u16, 2003);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(u8, 0xFE);
    EXPECT_FALSE(reader.failed());
}

TEST(PalmDatabaseReader, ReadsDoublesAsBigEndianBinary64) {
    const struct {
        Bytes bytes;
        double expected;
    } cases[] = {
        {{0x40, 0x59, 0, 0, 0, 0, 0, 0}, 100.0},
        {{0xC0, 0x29, 0, 0, 0, 0, 0, 0}, -12.5},
        {{0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}, 0.1},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
    };
    for (const auto& c : cases) {
        auto reader = readerOver(c.bytes);
        // Starts at a value none of the cases expects, so the 0.0 case passes only if the reader
        // really writes its result. As an example of the decoding, 0xC029 has the sign bit set,
        // exponent 0x402 - 1023 = 3 and fraction 0.5625, giving -1.5625 * 8 = -12.5.
        double value = 7.0;
        reader.readDouble(value);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(PalmDatabaseReader, ReadsHeaderFieldsAndIdentity) {
    const Bytes file = test::PdbBuilder("Dat1", "WQ71").name("ZYNListDB").appInfoId(0x1234).build();
    auto reader = readerOver(file);
    const PdbHeader header = reader.readHeader();
    EXPECT_EQ(std::string(header.name.data()), "ZYNListDB");
    EXPECT_EQ(header.appInfoId, 0x1234u);
    EXPECT_TRUE(identityMatches(header.type, "Dat1"));
    EXPECT_TRUE(identityMatches(header.creator, "WQ71"));
    EXPECT_EQ(header.numRecords, 0);
}

TEST(PalmDatabaseReader, IdentityIsCutAtNulAndComparedExactly) {
    const struct {
        std::array<char, 4> field;
        bool matches;
    } cases[] = {
        {{'W', 'Q', '7', '1'}, true},      {{'w', 'q', '7', '1'}, false},
        {{'W', '\0', '7', '1'}, false},    {{'W', 'Q', '7', '\0'}, false},
        {{'\0', '\0', '\0', '\0'}, false},
    };
    for (const auto& c : cases) {
        // The field may hold NULs, so the message is built with an explicit length of 4 and shows
        // all its bytes.
        EXPECT_EQ(identityMatches(c.field, "WQ71"), c.matches) << std::string(c.field.data(), 4);
    }
    // The cut comes before the comparison: the X behind the NUL is ignored and leaves AB. In the
    // same way WQ7 followed by a NUL is three characters long and does not match WQ71.
    EXPECT_TRUE(identityMatches({'A', 'B', '\0', 'X'}, "AB"));
}

TEST(PalmDatabaseReader, AppInfoFollowsRecordListAndFiller) {
    const struct {
        std::size_t records;
        // The header takes 78 bytes, each entry 8 and the filler 2: 78 + 0 + 2 = 80 without
        // records, 78 + 24 + 2 = 104 with three.
        std::size_t appInfoStart;
    } cases[] = {{0, 80}, {3, 104}};
    for (const auto& c : cases) {
        test::PdbBuilder builder("Dat1");
        // The header names offset 0x500 = 1280, yet the block is expected right after the filler:
        // with an intact count, the position comes from the list's length and not from this field.
        builder.appInfoId(0x500).appInfo({'I', 'N', 'F', 'O'});
        for (std::size_t i = 0; i < c.records; ++i) {
            builder.record({0, 1, 0, 0}, static_cast<std::uint32_t>(i + 1));
        }
        auto reader = readerOver(builder.build());
        std::array<unsigned char, 4> block{};
        const PdbHeader header = reader.readHeader();
        const std::vector<RecordEntry> entries = reader.readRecordList(header, block.size());
        EXPECT_EQ(entries.size(), c.records);
        EXPECT_EQ(reader.position(), c.appInfoStart);
        reader.readRaw(block.data(), block.size());
        EXPECT_EQ(block, (std::array<unsigned char, 4>{'I', 'N', 'F', 'O'}));
    }
}

TEST(PalmDatabaseReader, ADamagedCountEndsTheListBeforeTheBytesThatFollowIt) {
    // Three entries and an application-info block of 16 bytes: the list takes bytes
    // 78 to 101, the filler 102 and 103, the block 104 to 119.
    constexpr std::size_t kAppInfoSize = 16;
    // Sets the application-info block only. The two lambdas below each add their own three entries
    // to the copy they receive.
    const auto threeEntries = [] {
        test::PdbBuilder builder("Dat1");
        builder.appInfo(Bytes(kAppInfoSize, 0x11));
        return builder;
    };
    const auto withRecords = [&] {
        test::PdbBuilder builder = threeEntries();
        for (std::uint32_t id = 1; id <= 3; ++id) builder.record({0, 1, 0, 0}, id);
        return builder;
    };
    // Offset 10 lies inside the 78-byte header, so these entries say nothing usable about where
    // the list ends. The record bytes are appended separately, since no entry points at them.
    const auto intoTheHeader = [&] {
        test::PdbBuilder builder = threeEntries();
        for (int i = 0; i < 3; ++i) builder.entryAt(10);
        builder.data({0, 1, 0, 0});
        return builder;
    };
    // A count of 400 would need 78 + 3200 bytes, far more than the file has. The block at 104
    // leaves room for (104 - 2 - 78) / 8 = 3 entries. Without that offset, the first record at 120
    // gives the same 3 once the 16 bytes of the block are taken off, which is why readRecordList
    // is told the block's size.
    const struct {
        const char* name;
        Bytes file;
        std::size_t entries;
    } cases[] = {
        {"an intact count", withRecords().build(), 3},
        {"a count past the end of the file", withRecords().numRecords(400).build(), 3},
        {"a count past the application-info block", withRecords().numRecords(65535).build(), 3},
        // The records bound the list when the header names no block.
        {"a count past the end, no application-info offset",
         withRecords().numRecords(400).appInfoId(0).build(), 3},
        // Entries into the header bound nothing; the block's offset still does.
        {"a count past the block, entries into the header",
         intoTheHeader().numRecords(65535).build(), 3},
        // With an intact count every entry is read, whatever it points at.
        {"an intact count, entries into the header", intoTheHeader().build(), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = readerOver(c.file);
        // The header is an argument, so it has been read, and the position stands at the list,
        // before readRecordList starts.
        const std::vector<RecordEntry> entries =
            reader.readRecordList(reader.readHeader(), kAppInfoSize);
        EXPECT_EQ(entries.size(), c.entries);
        EXPECT_FALSE(reader.failed());
        // Even with a damaged count the reader must stop at 78 + 24 + 2 = 104, where the block
        // starts; otherwise whatever is read next would be shifted.
        EXPECT_EQ(reader.position(), kPdbHeaderSize + 8 * c.entries + 2);
    }
}

TEST(PalmDatabaseReader, UniqueIdIsTheLowTwentyFourBitsWhateverTheAttributes) {
    const Bytes file = test::PdbBuilder("Dat1")
                           .record({0, 0}, 0x123456, 0x80)
                           .record({0, 0}, 0xABCDEF, 0xFF)
                           .record({0, 0}, 0x000001, 0x00)
                           .build();
    auto reader = readerOver(file);
    // The files here carry no application-info block, hence the size 0. The entry's second word
    // holds the attributes in its top byte: 0x80 and 0x123456 share a word, and the id must come
    // back without the 0x80.
    const auto entries = reader.readRecordList(reader.readHeader(), 0);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].uniqueId(), 0x123456u);
    EXPECT_EQ(entries[1].uniqueId(), 0xABCDEFu);
    EXPECT_EQ(entries[2].uniqueId(), 0x000001u);
}

TEST(PalmDatabaseReader,
     ShortReadDeliversNothingAndEveryReadUntilTheNextRecordLeavesItsDestination) {
    auto reader = readerOver({0x01, 0x02, 0x03, 0x00});
    std::uint8_t first = 0;
    reader.readU8(first);
    EXPECT_EQ(first, 0x01);

    std::uint32_t word = 0xDEADBEEF;
    reader.readU32(word);  // three bytes left
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(word, 0xDEADBEEFu);

    std::uint8_t u8 = 0x55;
    std::uint16_t u16 = 0x5555;
    double real = 2.5;
    std::string text = "kept";
    std::array<unsigned char, 2> raw{9, 9};
    // Three bytes are still unread, enough for the one-byte, two-byte and raw reads below. That
    // they deliver nothing shows that the failure persists, not that bytes are lacking.
    reader.readU8(u8);
    reader.readU16(u16);
    reader.readDouble(real);
    reader.readText(text, 10);
    reader.readRaw(raw.data(), raw.size());
    EXPECT_EQ(u8, 0x55);
    EXPECT_EQ(u16, 0x5555);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(raw, (std::array<unsigned char, 2>{9, 9}));
    EXPECT_TRUE(reader.failed());

    // The next record is read on its own.
    seekTo(reader, 1);
    EXPECT_FALSE(reader.failed());
    reader.readU16(u16);
    EXPECT_EQ(u16, 0x0203);
}

TEST(PalmDatabaseReader, SeekPastTheEndIsAllowedAndTheNextReadFails) {
    auto reader = readerOver({0x00, 0x07});
    // Offset 4294967280 in a file of two bytes: the bounds check must hold for positions far
    // beyond the size, where an unsigned size minus position would wrap to a large number.
    seekTo(reader, 0xFFFFFFF0u);
    EXPECT_FALSE(reader.failed());
    std::uint16_t value = 3;
    reader.readU16(value);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(value, 3);
}

TEST(PalmDatabaseReader, SkipPastTheEndFails) {
    auto reader = readerOver({1, 2, 3});
    // Skipping all three bytes lands exactly on the end, which is still valid; one byte more is
    // not.
    reader.skip(3);
    EXPECT_FALSE(reader.failed());
    reader.skip(1);
    EXPECT_TRUE(reader.failed());
}

TEST(PalmDatabaseReader, ReadsTextsUpToTheirNul) {
    // The capacity counts the terminating NUL, so 4 keeps three characters. A text cut short is
    // still passed over whole: abcdef and its NUL end at position 7. Unlike a number, a text that
    // meets the end of the file is delivered as far as it goes, and the failure is set as well.
    // Explicit lengths keep the NULs inside the literals.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t capacity;
        std::string expected;
        std::size_t position;
        bool failed;
    } cases[] = {
        {"plain", std::string("abc\0x", 5), 10, "abc", 4, false},
        {"empty", std::string("\0x", 2), 10, "", 1, false},
        {"exactly fits", std::string("abc\0x", 5), 4, "abc", 4, false},
        {"cut to capacity, position past the whole text", std::string("abcdef\0x", 8), 4, "abc", 7,
         false},
        {"0xFF is an ordinary byte", std::string("a\xFF\0", 3), 10, "a\xFF", 3, false},
        {"ends at the end of the file", "abc", 10, "abc", 3, true},
        {"starts at the end of the file", "", 10, "", 0, true},
    };
    for (const auto& c : cases) {
        auto reader = readerOver(Bytes(c.bytes.begin(), c.bytes.end()));
        // A leftover value, so that the empty results prove the destination was replaced.
        std::string text = "old";
        reader.readText(text, c.capacity);
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(reader.position(), c.position) << c.name;
        EXPECT_EQ(reader.failed(), c.failed) << c.name;
    }
}

TEST(PalmDatabaseReader, TextsReadFromAnyStartInAnyOrderAreRight) {
    // Texts that share and overlap their bytes, read from many starting points in a
    // scrambled order: each must give what a plain search for its NUL gives. Most are
    // hundreds of bytes long, beyond the few searched directly, so the reads meet
    // stretches that earlier reads remembered, from inside and from before them.
    const std::string content =
        std::string("alpha\0beta\0\0gamma-delta\0z\0", 27) + std::string(40, 'x') +
        std::string(1, '\0') + std::string(300, 'g') + std::string(1, '\0') +
        std::string(200, 'h') + "-" + std::string(150, 'i') + std::string(1, '\0') + "y" +
        std::string(1, '\0') + std::string(400, 'x') + std::string(1, '\0');
    const Bytes bytes(content.begin(), content.end());
    std::uint32_t seed = 12345;
    for (int round = 0; round < 20; ++round) {
        // A new reader each round begins with nothing remembered, while the seed runs on, so the
        // rounds read in different orders. The fixed first seed makes a failing run repeatable.
        auto reader = readerOver(bytes);
        for (int read = 0; read < 60; ++read) {
            seed = seed * 1103515245u + 12345u;
            // The shift drops the low bits, which repeat after short periods in a generator of
            // this kind.
            const std::size_t start = (seed >> 8) % bytes.size();
            seekTo(reader, start);
            std::string text;
            // The longest text has 400 characters, so a capacity of 1000 cuts none of them.
            reader.readText(text, 1000);
            const std::size_t nul = content.find('\0', start);
            ASSERT_EQ(text, content.substr(start, nul - start)) << "start " << start;
            ASSERT_EQ(reader.position(), nul + 1);
        }
    }
}

TEST(PalmDatabaseReader, OpenReadsTheWholeFile) {
    const test::TempFile file({0x07, 0xD3, 0xAA});
    PalmDatabaseReader reader;
    ASSERT_EQ(reader.open(file.path()).status, LoadStatus::Loaded);
    std::uint16_t year = 0;
    Bytes rest(1);
    reader.readU16(year);
    reader.readRaw(rest.data(), 1);
    EXPECT_EQ(year, 2003);
    EXPECT_EQ(rest[0], 0xAA);
    EXPECT_FALSE(reader.failed());
}

TEST(PalmDatabaseReader, OpenRefusesWhatIsNoReadableFileOfABackupsSize) {
    const test::TempFolder folder;
    const std::string missing = (folder.path() / "missing.pdb").string();
    // Sparse where the file system allows: no disk space is used.
    const std::filesystem::path large = folder.path() / "large.pdb";
    // The temporary stream closes at the end of the statement, so the file is already closed when
    // it is resized.
    std::ofstream(large, std::ios::binary).put('x');
    std::filesystem::resize_file(large, kMaximumDatabaseFileSize + 1);
    const std::filesystem::path largest = folder.path() / "largest.pdb";
    std::ofstream(largest, std::ios::binary).put('x');
    // Exactly the limit must load, one byte more must not: the two files pin both sides of the
    // boundary.
    std::filesystem::resize_file(largest, kMaximumDatabaseFileSize);

    // Only a failure reported by the system carries an error number. A folder or an oversized file
    // is refused by the reader's own rules and leaves systemError at 0.
    const struct {
        std::string path;
        LoadStatus status;
        int systemError;
    } cases[] = {
        {"", LoadStatus::CannotRead, ENOENT},
        {missing, LoadStatus::CannotRead, ENOENT},
        {folder.path().string(), LoadStatus::NotRegularFile, 0},
        {large.string(), LoadStatus::TooLarge, 0},
        {largest.string(), LoadStatus::Loaded, 0},
    };
    for (const auto& c : cases) {
        PalmDatabaseReader reader;
        const LoadResult result = reader.open(c.path);
        EXPECT_EQ(result.status, c.status) << c.path;
        EXPECT_EQ(result.systemError, c.systemError) << c.path;
        // A refused file must leave the reader empty, while the file at the limit must be held in
        // full.
        EXPECT_EQ(reader.size(), c.status == LoadStatus::Loaded ? kMaximumDatabaseFileSize : 0)
            << c.path;
    }
}

#ifndef _WIN32
// Reading /dev/zero never reaches an end, so the type has to be checked before any read, and on
// the link's target rather than on the link itself.
TEST(PalmDatabaseReader, OpenRefusesADeviceAtOnceThroughALink) {
    const test::TempFolder folder;
    const std::filesystem::path link = folder.path() / "ZYNListDB.pdb";
    std::filesystem::create_symlink("/dev/zero", link);
    PalmDatabaseReader reader;
    EXPECT_EQ(reader.open(link.string()).status, LoadStatus::NotRegularFile);
}
#endif

}  // namespace
}  // namespace zyn
