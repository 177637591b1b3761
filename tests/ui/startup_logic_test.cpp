/*
 * Pins down the decisions taken from the command line at startup: which part of it names the
 * program, whether the argument text asks for help, where the options file lies, and whether
 * options come from that file or from the argument text. The first three are checked with tables
 * of input and expected result, without touching the disk. The choice of source needs a real file,
 * so its tests run in a temporary folder.
 */
#include "ui/startup_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/temp_files.h"

namespace zyn {
namespace {

test::Bytes text(std::string_view characters) {
    return {characters.begin(), characters.end()};
}

TEST(ProgramWord, IsTheFirstWordOfTheCommandLineWithQuotesKept) {
    // A blank ends the word even between quotes, so the quoted path under "Program Files" is cut
    // to "C:\Program with its opening quote. Leading white space of each kind is skipped, and a
    // line of blanks gives an empty word.
    const std::pair<const char*, const char*> cases[] = {
        {"ZYNExportWin.exe -l C:\\Data", "ZYNExportWin.exe"},
        {"C:\\Tools\\ZYNExportWin.exe", "C:\\Tools\\ZYNExportWin.exe"},
        {" \t\r\n\v\fZYNExportWin.exe\t?", "ZYNExportWin.exe"},
        {"\"C:\\Program Files\\ZYN\\ZYNExportWin.exe\" ?", "\"C:\\Program"},
        {"\"C:\\Tools\\ZYNExportWin.exe\" ?", "\"C:\\Tools\\ZYNExportWin.exe\""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [commandLine, word] : cases) EXPECT_EQ(programWord(commandLine), word);
}

TEST(HelpRequest, IsAQuestionMarkAsFirstOrSecondCharacter) {
    // Only the position counts: " ?" asks for help because the leading blank is the first
    // character, while "x ?" has its mark in third place and does not. What follows the mark is
    // ignored.
    const std::pair<const char*, bool> cases[] = {
        {"?", true},  {"/?", true}, {"-?", true},        {"??", true},
        {"x?", true}, {" ?", true}, {"?-l C:\\", true},  {"x ?", false},
        {"", false},  {"x", false}, {"-l C:\\?", false}, {"--?", false},
    };
    for (const auto& [argumentText, help] : cases)
        EXPECT_EQ(hasQuestionMarkFirstOrSecond(argumentText), help) << '"' << argumentText << '"';
}

TEST(OptionsFilePath, LiesBesideTheProgramFile) {
    // What follows the last backslash is replaced by the file name, and without a backslash the
    // bare file name is left.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Tools\\ZYNExportWin.exe", "C:\\Tools\\ZYNExportWinOptions.txt"},
        {"C:\\ZYNExportWin.exe", "C:\\ZYNExportWinOptions.txt"},
        {"Z:\\tmp\\a b\\ZYNExportWin.exe", "Z:\\tmp\\a b\\ZYNExportWinOptions.txt"},
        {"ZYNExportWin.exe", "ZYNExportWinOptions.txt"},
        {"C:\\Tools/ZYNExportWin.exe", "C:\\ZYNExportWinOptions.txt"},  // only backslashes count
        {"", "ZYNExportWinOptions.txt"},
    };
    for (const auto& [programPath, optionsPath] : cases)
        EXPECT_EQ(optionsFilePathBeside(programPath), optionsPath);
}

class OptionSourceChoice : public ::testing::Test {
  protected:
    test::TempFolder folder_;
    // Members are initialized in the order of declaration, so folder_ must stay above path_, which
    // is built from it.
    std::string path_ = (folder_.path() / "ZYNExportWinOptions.txt").string();
};

TEST_F(OptionSourceChoice, TheOptionsFileHidesTheArgumentText) {
    folder_.write("ZYNExportWinOptions.txt", text("-c\n-D ,\n-l C:\\Data\\\n"));
    const OptionSource source = readOptionSource(path_, "-a Visa -l D:\\");
    EXPECT_TRUE(source.fromOptionsFile);
    EXPECT_EQ(source.text, "-c\n-D ,\n-l C:\\Data\\\n");
}

TEST_F(OptionSourceChoice, AnEmptyOptionsFileStillHidesTheArgumentText) {
    // The presence of the file decides, not its content.
    folder_.write("ZYNExportWinOptions.txt", {});
    const OptionSource source = readOptionSource(path_, "-a Visa");
    EXPECT_TRUE(source.fromOptionsFile);
    EXPECT_EQ(source.text, "");
}

TEST_F(OptionSourceChoice, WithoutAnOptionsFileTheArgumentTextIsUsed) {
    // No file is written in this test, so path_ names nothing. The quotes must come through
    // unchanged, as splitting into tokens is no part of this step.
    const OptionSource source = readOptionSource(path_, "-a \"US Checking\" -c");
    EXPECT_FALSE(source.fromOptionsFile);
    EXPECT_EQ(source.text, "-a \"US Checking\" -c");
}

}  // namespace
}  // namespace zyn
