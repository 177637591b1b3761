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
    const std::pair<const char*, bool> cases[] = {
        {"?", true},  {"/?", true}, {"-?", true},        {"??", true},
        {"x?", true}, {" ?", true}, {"?-l C:\\", true},  {"x ?", false},
        {"", false},  {"x", false}, {"-l C:\\?", false}, {"--?", false},
    };
    for (const auto& [argumentText, help] : cases)
        EXPECT_EQ(hasQuestionMarkFirstOrSecond(argumentText), help) << '"' << argumentText << '"';
}

TEST(OptionsFilePath, LiesBesideTheProgramFile) {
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
    std::string path_ = (folder_.path() / "ZYNExportWinOptions.txt").string();
};

TEST_F(OptionSourceChoice, TheOptionsFileHidesTheArgumentText) {
    folder_.write("ZYNExportWinOptions.txt", text("-c\n-D ,\n-l C:\\Data\\\n"));
    const OptionSource source = readOptionSource(path_, "-a Visa -l D:\\");
    EXPECT_TRUE(source.fromOptionsFile);
    EXPECT_EQ(source.text, "-c\n-D ,\n-l C:\\Data\\\n");
}

TEST_F(OptionSourceChoice, AnEmptyOptionsFileStillHidesTheArgumentText) {
    folder_.write("ZYNExportWinOptions.txt", {});
    const OptionSource source = readOptionSource(path_, "-a Visa");
    EXPECT_TRUE(source.fromOptionsFile);
    EXPECT_EQ(source.text, "");
}

TEST_F(OptionSourceChoice, WithoutAnOptionsFileTheArgumentTextIsUsed) {
    const OptionSource source = readOptionSource(path_, "-a \"US Checking\" -c");
    EXPECT_FALSE(source.fromOptionsFile);
    EXPECT_EQ(source.text, "-a \"US Checking\" -c");
}

LoadResult loaded(std::size_t listed = 0, std::vector<DamagedRecord> damaged = {}) {
    LoadResult result;
    result.status = LoadStatus::Loaded;
    result.recordsListed = listed;
    result.recordsWhole = listed - damaged.size();
    result.damagedRecords = std::move(damaged);
    return result;
}

LoadResult refused(LoadStatus status, std::string_view message) {
    LoadResult result;
    result.status = status;
    result.refusalMessage = message;
    return result;
}

TEST(BackupLoadMessages, RefusalsAreErrorsInLoadOrderAndDamageIsOneWarning) {
    constexpr std::string_view kListCreator = "Error loading List data.  Creator ID don't match.";
    constexpr std::string_view kTransType = "Error loading Trans data.  DBType don't match.";
    LoadResult blockCut = loaded();
    blockCut.appInfoCutShort = true;
    LoadResult unreadable;
    unreadable.systemError = 13;
    LoadResult cutShort;
    cutShort.status = LoadStatus::CutShort;
    cutShort.fileSize = 60;
    LoadResult twoLost = loaded(65, {{32, RecordDamage::PastTheEnd}, {65, RecordDamage::CutShort}});
    twoLost.loaded = {{"transaction", "transactions", 63}};
    const struct {
        const char* name;
        BackupLoad load;
        std::vector<std::string> errors;
        std::string warning;
    } cases[] = {
        {"undamaged", {loaded(23), loaded(65)}, {}, ""},
        {"a file that cannot be read says nothing", {unreadable, loaded(65)}, {}, ""},
        {"both refused",
         {refused(LoadStatus::CreatorDiffers, kListCreator),
          refused(LoadStatus::TypeDiffers, kTransType)},
         {std::string(kListCreator), std::string(kTransType)},
         ""},
        {"a file shorter than its header is named as cut short",
         {cutShort, loaded(65)},
         {"ZYNListDB.pdb is cut short: its 60 bytes cannot hold the 78-byte header"},
         ""},
        {"damaged transactions",
         {loaded(23), twoLost},
         {},
         "ZYNTransDB.pdb: 2 of 65 records are left out (record 32 lies past the end of the "
         "file; record 65 is cut short); the export holds 63 transactions."},
        {"both damaged",
         {blockCut, loaded(65, {{1, RecordDamage::IntoHeader, 0, true}})},
         {},
         "ZYNListDB.pdb: the application-info block is cut short; the export holds no records.\n"
         "ZYNTransDB.pdb: record 1 points into the header and its record was found in its "
         "place; the export holds no records."},
        {"refused list, damaged transactions",
         {refused(LoadStatus::CreatorDiffers, kListCreator),
          loaded(3, {{3, RecordDamage::NotInList}})},
         {std::string(kListCreator)},
         "ZYNTransDB.pdb: 1 of 3 records is left out (record 3 is not in the record list); the "
         "export holds no records."},
    };
    for (const auto& c : cases) {
        const BackupLoadMessages messages = backupLoadMessages(c.load);
        EXPECT_EQ(messages.errors, c.errors) << c.name;
        EXPECT_EQ(messages.warning, c.warning) << c.name;
    }
}

}  // namespace
}  // namespace zyn
