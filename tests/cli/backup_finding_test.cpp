/*
 * Checks the search for backups and the report on what it finds. The first test writes three
 * copies of the sample backup below a temporary folder, one whole, one cut short and one refused,
 * runs findBackups over that folder and compares the report. The second needs no files: it checks
 * which words the command line takes as folders to search.
 */
#include "cli/backup_finding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "cli/command_line.h"
#include "db/backup_folder.h"
#include "support/sample_backup.h"
#include "support/temp_files.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

// Writes the sample backup into the folder, its files changed at the moment given in
// seconds since 1970.
std::string writeBackup(const fs::path& folder, const test::Bytes& listFile,
                        const test::Bytes& transactionFile, std::int64_t changed) {
    fs::create_directories(folder);
    test::writeFile(folder / kListDatabaseFileName, listFile);
    test::writeFile(folder / kTransactionDatabaseFileName, transactionFile);
    // The standard does not fix where the file clock starts, so seconds since 1970 go through the
    // system clock first.
    const auto when =
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(changed)));
    fs::last_write_time(folder / kListDatabaseFileName, when);
    // One minute apart, so the report shows whether each file is given its own time: 10:02 and
    // 10:03.
    fs::last_write_time(folder / kTransactionDatabaseFileName, when + std::chrono::minutes(1));
    // Returns the folder as the report prints it, normalized and with a separator at the end, so
    // the tests can look for it as it stands.
    std::string name = folder.lexically_normal().string();
    appendFolderSeparator(name);
    return name;
}

TEST(FoundBackups, EachBlockTellsUserChangesSpanAndState) {
    const test::SampleBackup sample = test::makeSampleBackup();
    test::Bytes cutShort = sample.transactionFile;
    // Ten missing bytes leave a file that still loads in part, for the damaged state; the changed
    // creator below has the whole file refused, for the unreadable one.
    cutShort.resize(cutShort.size() - 10);
    test::Bytes refused = sample.listFile;
    refused[64] = 'X';  // another creator
    const test::TempFolder machine;
    const std::int64_t december1st2026 = 1796119320;  // 12/01/2026 10:02 UTC
    // The path gives the user: the name comes from the folder above Backup, so Ann here and old
    // further down. The folder stick/copy tells none.
    const std::string sound = writeBackup(machine.path() / "Palm/Ann/Backup", sample.listFile,
                                          sample.transactionFile, december1st2026);
    const std::string damaged =
        writeBackup(machine.path() / "stick/copy", sample.listFile, cutShort, 0);
    const std::string unreadable =
        writeBackup(machine.path() / "old/Backup", refused, sample.transactionFile, 0);

    std::ostringstream out;
    // The UTC calendar is passed in so that the printed times do not depend on the time zone of
    // the machine that runs the test.
    writeFoundBackups(out, findBackups({{machine.path().string(), kGivenFolderDepth}}),
                      utcCalendarOf);
    const std::string text = out.str();
    const std::string soundBlock = sound +
                                   "\n"
                                   "  user: Ann\n"
                                   "  changed: ZYNListDB.pdb 12/01/2026 10:02, ZYNTransDB.pdb "
                                   "12/01/2026 10:03\n"
                                   "  transactions: 60, from 01/02/2003 to 12/31/2003\n"
                                   "  state: sound\n";
    // The sound backup has to come first in the report, and its block is compared whole.
    EXPECT_EQ(text.substr(0, soundBlock.size()), soundBlock) << text;
    // The other two blocks are looked for anywhere in the text, and only by their fixed parts, so
    // the wording after the state is left open.
    for (const std::string& expected :
         {damaged + "\n  user: (not told by the folder)\n",
          std::string("ZYNListDB.pdb 01/01/1970 00:00, ZYNTransDB.pdb 01/01/1970 00:01\n"),
          std::string("  state: damaged: "), unreadable + "\n  user: old\n",
          std::string("  state: unreadable")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

// After --find each word is a folder, even "-", until a word such as -l gives an error. That error
// does not stop the reading: "backup" is still taken. When --find is not the first word, it is an
// error and no folder is kept.
TEST(FoundBackups, FindTakesFoldersOnlyAndComesFirst) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> folders;
        std::size_t errors;
    } cases[] = {
        {{"--find"}, {}, 0},
        {{"--find", "E:\\", "/media/stick", "-"}, {"E:\\", "/media/stick", "-"}, 0},
        {{"--find", "-l", "backup"}, {"backup"}, 1},
        {{"-l", "backup", "--find"}, {}, 1},
    };
    for (const auto& c : cases) {
        const CommandLineParse parse = parseCommandLine(c.arguments);
        EXPECT_EQ(parse.choices.findFolders, c.folders) << c.arguments.back();
        EXPECT_EQ(parse.errors.size(), c.errors) << c.arguments.back();
    }
}

}  // namespace
}  // namespace zyn
