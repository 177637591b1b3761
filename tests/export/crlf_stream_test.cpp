/*
 * Checks a stream buffer that sits between an ostream and a target buffer and writes a carriage
 * return before each line feed. A helper builds that chain, writes the text whole or by character,
 * flushes and returns what reached the target. Two further tests leave out the flush or use a
 * target that takes nothing.
 */
#include "export/crlf_stream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
    // The buffer may still hold bytes, so they must be flushed before the target is read.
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

TEST(CrlfStreamBuf, PassesHeldBytesOnWhenDestroyed) {
    std::stringbuf target;
    {
        // The inner block ends the buffer's life before the target is read, so its destructor has
        // to deliver what it holds.
        CrlfStreamBuf crlf(&target);
        std::ostream out(&crlf);
        out << "a\nb";
    }
    EXPECT_EQ(target.str(), "a\r\nb");
}

TEST(CrlfStreamBuf, ATargetThatRefusesBytesFailsTheStream) {
    struct Refusing : std::streambuf {
        // This buffer has no put area, so block writes end up here too and are refused like single
        // characters.
        int_type overflow(int_type) override { return traits_type::eof(); }
    };
    for (const std::size_t length : {std::size_t{10}, std::size_t{10000}}) {
        Refusing target;
        CrlfStreamBuf crlf(&target);
        std::ostream out(&crlf);
        out << std::string(length, 'x') << '\n';
        out.flush();
        EXPECT_TRUE(out.bad()) << length;
    }
}

}  // namespace
}  // namespace zyn
