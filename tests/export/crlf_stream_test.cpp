#include "export/crlf_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "test_files.h"

namespace zyn {
namespace {

std::string throughCrlf(const std::string& text, bool charByChar) {
    std::stringbuf target;
    CrlfStreamBuf crlf(&target);
    std::ostream out(&crlf);
    if (charByChar) {
        for (const char c : text) out.put(c);
    } else {
        out << text;
    }
    out.flush();
    EXPECT_TRUE(out.good());
    return target.str();
}

TEST(CrlfStreamBuf, WritesEveryLineFeedAsCarriageReturnAndLineFeed) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},         {"abc", "abc"},         {"a\nb\n", "a\r\nb\r\n"}, {"\n\n", "\r\n\r\n"},
        {"\nx", "\r\nx"}, {"a\r\nb", "a\r\r\nb"},  // a carriage return is passed as it is
        {"a\rb", "a\rb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(throughCrlf(c.text, false), c.expected) << c.text;
        EXPECT_EQ(throughCrlf(c.text, true), c.expected) << c.text;
    }
}

TEST(CrlfStreamBuf, ConvertsLongWrites) {
    std::string text;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string line = "line " + std::to_string(i) + (i % 7 == 0 ? "" : "\n");
        text += line;
        expected += line.back() == '\n' ? line.substr(0, line.size() - 1) + "\r\n" : line;
    }
    EXPECT_EQ(throughCrlf(text, false), expected);
}

TEST(CrlfOutputFile, CreatesTruncatesAndWritesBinaryBytes) {
    const test::ScratchFolder folder("crlf_file");
    const std::string path = folder.file("out.txt");
    test::writeBytes(path, std::string(100, 'x'));

    CrlfOutputFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_TRUE(file.isOpen());
    file.stream() << "one\ntwo\n";
    EXPECT_TRUE(file.close());
    EXPECT_EQ(test::readBytes(path), "one\r\ntwo\r\n");
}

TEST(CrlfOutputFile, ReportsFilesThatCannotBeCreated) {
    const test::ScratchFolder folder("crlf_missing");
    CrlfOutputFile file;
    EXPECT_FALSE(file.open(folder.file("no such folder/out.txt")));
    file.stream() << "lost\n";
    EXPECT_FALSE(file.close());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "no such folder"));

    CrlfOutputFile neverOpened;
    EXPECT_FALSE(neverOpened.close());
}

TEST(CrlfOutputFile, ReportsAFullDisk) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    CrlfOutputFile file;
    ASSERT_TRUE(file.open("/dev/full"));
    file.stream() << "does not fit\n";
    EXPECT_FALSE(file.close());
}

}  // namespace
}  // namespace zyn
