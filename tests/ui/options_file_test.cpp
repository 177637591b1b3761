#include "ui/options_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "options/option_grammar.h"
#include "options/option_tokens.h"
#include "support/option_outcome.h"
#include "support/temp_files.h"

namespace zyn {
namespace {

using Outcome = test::OptionOutcome;

class OptionsFileTest : public ::testing::Test {
  protected:
    test::TempFolder folder_;
};

TEST_F(OptionsFileTest, WritesCrLfLinesInBinaryModeAndReplacesOldContent) {
    const std::filesystem::path path = folder_.path() / std::string(kOptionsFileName);
    {
        std::ofstream old(path, std::ios::binary);
        old << "an older and much longer content that must not survive the rewrite\n";
    }
    ExportSettings settings;
    settings.clearedOnly = true;
    ASSERT_TRUE(writeOptionsFile(path.string(), settings, ""));
    EXPECT_EQ(test::readFileText(path),
              "-c\r\n-D .\r\n-d month\r\n-y 4\r\n-s /\r\n-h :\r\n-l \r\n");
}

TEST_F(OptionsFileTest, ReportsAFileThatCannotBeCreated) {
    const std::filesystem::path path = folder_.path() / "missing" / std::string(kOptionsFileName);
    EXPECT_FALSE(writeOptionsFile(path.string(), ExportSettings{}, ""));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(OptionsFileTest, ReadsBackWhatItWrote) {
    ExportSettings written;
    written.clearedOnly = true;
    written.reconciledOnly = true;
    written.decimalSymbol = ",";
    written.monthFirst = false;
    written.twoDigitYear = true;
    written.dateSeparator = "-";
    written.timeSeparator = ".";
    const std::string writtenFolder = "C:\\Documents and Settings\\Palm Backup\\";
    const std::filesystem::path path = folder_.path() / std::string(kOptionsFileName);
    ASSERT_TRUE(writeOptionsFile(path.string(), written, writtenFolder));

    std::ifstream file(path, std::ios::binary);
    Outcome read;
    const auto passedOver = applyOptionTokens(readOptionTokens(file), read.targets());
    EXPECT_TRUE(passedOver.empty());
    Outcome expected;
    expected.settings = written;
    expected.backupFolder = writtenFolder;
    EXPECT_EQ(read, expected) << "read back";
}

// An empty symbol (from -D "" on a first run), a blank or a double quote would not
// read back as one token; written between quotes they do, and the next line's
// option keeps its own meaning.
TEST_F(OptionsFileTest, ReadsBackSymbolsThatAreNoPlainWord) {
    const std::string symbols[] = {"", " ", "\""};
    for (const std::string& symbol : symbols) {
        ExportSettings written;
        written.decimalSymbol = symbol;
        written.dateSeparator = symbol;
        written.timeSeparator = symbol;
        written.monthFirst = false;
        const std::filesystem::path path = folder_.path() / std::string(kOptionsFileName);
        ASSERT_TRUE(writeOptionsFile(path.string(), written, "C:\\Backup\\"));

        std::ifstream file(path, std::ios::binary);
        Outcome read;
        const auto passedOver = applyOptionTokens(readOptionTokens(file), read.targets());
        EXPECT_TRUE(passedOver.empty()) << "symbol [" << symbol << "]";
        Outcome expected;
        expected.settings = written;
        expected.backupFolder = "C:\\Backup\\";
        EXPECT_EQ(read, expected) << "symbol [" << symbol << "]";
    }
}

}  // namespace
}  // namespace zyn
