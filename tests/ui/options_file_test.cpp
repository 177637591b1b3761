/*
 * Covers writing the options file and reading it back. The first two tests pin the exact bytes
 * that writeOptionsFile puts out and its result when the file cannot be created. The last one
 * sends written files through readOptionTokens and applyOptionTokens and expects the same settings
 * and backup folder again. The tests share a fixture that gives each of them its own TempFolder,
 * and each path is built from that folder and kOptionsFileName.
 */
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
        // The old content is longer than one expected line and ends in a bare LF, so a writer that
        // appended would fail the comparison below.
        std::ofstream old(path, std::ios::binary);
        old << "an older and much longer content that must not survive the rewrite\n";
    }
    ExportSettings settings;
    settings.clearedOnly = true;
    ASSERT_TRUE(writeOptionsFile(path.string(), settings, ""));
    // The whole text is compared, so the order of the lines counts as well. The empty backup
    // folder still gets its line, "-l" with the blank behind it.
    EXPECT_EQ(test::readFileText(path),
              "-c\r\n-D .\r\n-d month\r\n-y 4\r\n-s /\r\n-h :\r\n-l \r\n");
}

TEST_F(OptionsFileTest, ReportsAFileThatCannotBeCreated) {
    // Nothing here creates the "missing" folder, so the file has no parent folder to be created
    // in.
    const std::filesystem::path path = folder_.path() / "missing" / std::string(kOptionsFileName);
    EXPECT_FALSE(writeOptionsFile(path.string(), ExportSettings{}, ""));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Every kept setting changed from its default; then symbols that are no plain word:
// an empty one (from -D "" on a first run), a blank or a double quote would not read
// back as one token; written between quotes they do, and the next line's option
// keeps its own meaning.
TEST_F(OptionsFileTest, ReadsBackWhatItWrote) {
    const auto withSymbols = [](const std::string& symbol) {
        ExportSettings settings;
        settings.decimalSymbol = symbol;
        settings.dateSeparator = symbol;
        settings.timeSeparator = symbol;
        settings.monthFirst = false;
        return settings;
    };
    ExportSettings everyKept;
    everyKept.clearedOnly = true;
    everyKept.reconciledOnly = true;
    everyKept.decimalSymbol = ",";
    everyKept.monthFirst = false;
    everyKept.twoDigitYear = true;
    everyKept.dateSeparator = "-";
    everyKept.timeSeparator = ".";
    const struct {
        const char* name;
        ExportSettings settings;
        std::string backupFolder;
    } cases[] = {
        {"every kept setting", everyKept, "C:\\Documents and Settings\\Palm Backup\\"},
        {"empty symbols", withSymbols(""), "C:\\Backup\\"},
        {"blank symbols", withSymbols(" "), "C:\\Backup\\"},
        {"double-quote symbols", withSymbols("\""), "C:\\Backup\\"},
    };
    for (const auto& c : cases) {
        // Each round writes to the same path, so from the second case on the file of the case
        // before is replaced.
        const std::filesystem::path path = folder_.path() / std::string(kOptionsFileName);
        ASSERT_TRUE(writeOptionsFile(path.string(), c.settings, c.backupFolder)) << c.name;

        // Binary mode passes the CR of each line end on to the reader, where text mode on Windows
        // would remove it.
        std::ifstream file(path, std::ios::binary);
        Outcome read;
        const auto passedOver = applyOptionTokens(readOptionTokens(file), read.targets());
        EXPECT_TRUE(passedOver.empty()) << c.name;
        Outcome expected;
        expected.settings = c.settings;
        expected.backupFolder = c.backupFolder;
        EXPECT_EQ(read, expected) << c.name;
    }
}

}  // namespace
}  // namespace zyn
