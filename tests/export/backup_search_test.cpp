/*
 * Builds a tree of made-up backups with known ages and searches it. A place is a folder with a
 * depth; usualBackupPlaces derives places from a platform and its environment, and findBackups
 * walks them and returns the folders that hold both database files, newest first and each one
 * once. Further tests cover the depth limit, places that are no folders, looping links, and how a
 * user's name is read from a path alone.
 */
#include "export/backup_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "db/backup_folder.h"
#include "support/temp_files.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

// A made-up machine: the folders a backup program of each platform makes, a copy on a
// stick, and folders that must not be listed.
class MadeUpMachine {
  public:
    // A smaller age means a newer backup, and no two ages are equal, so the expected order is
    // fully determined. The backups are made in a different order from their ages, so results
    // listed in order of creation would not pass.
    MadeUpMachine() {
        // A backup whose files changed `age` hours before a fixed moment.
        addBackup("windows/Users/jane/AppData/Roaming/Palm/Jane/Backup", 5);
        addBackup("windows/Program Files (x86)/Palm/Joe/Backup", 1);
        addBackup("mac/Documents/Palm/Users/Ann Lee/Backups", 3);
        addBackup("linux/kim/.jpilot/backup", 2);
        addBackup("stick/copies/2003/december", 4);
        // One database alone is no backup.
        fs::create_directories(root() / "stick/half");
        test::writeFile(root() / "stick/half" / kListDatabaseFileName, test::Bytes{1});
        // Deeper than a given folder is searched.
        addBackup("stick/a/b/c/d/e/f/deep", 0);
    }

    fs::path root() const { return folder_.path(); }
    // Gives a path the form the search reports: normalized, with the platform's separators and one
    // at the end. Without this the comparisons would fail over spelling.
    std::string at(const std::string& relative) const {
        std::string path = (root() / relative).lexically_normal().string();
        appendFolderSeparator(path);
        return path;
    }

  private:
    void addBackup(const std::string& relative, int age) {
        const fs::path folder = root() / relative;
        fs::create_directories(folder);
        // The extra 100 hours keep even age 0 in the past. The clock is read anew for each backup,
        // but the whole hours between ages far outweigh the moments between calls.
        const auto when = fs::file_time_type::clock::now() - std::chrono::hours(100 + age);
        for (std::string_view name : {kListDatabaseFileName, kTransactionDatabaseFileName}) {
            test::writeFile(folder / name, test::Bytes{0});
            // The time is set after writing, because writing the file would set it to the present
            // again. Both files get the same time, so either one gives the backup's age.
            fs::last_write_time(folder / name, when);
        }
    }

    // Each path handed out lies inside this folder, so a test keeps its machine alive for as long
    // as it searches.
    test::TempFolder folder_;
};

std::vector<std::string> folders(const std::vector<FoundBackup>& found) {
    std::vector<std::string> result;
    for (const FoundBackup& backup : found) result.push_back(backup.folder);
    return result;
}

// The Windows case names a Program Files folder that was never made, which must be passed over
// without spoiling the other places. Joe comes before Jane because his backup is 1 hour old on the
// scale used and hers 5. For Linux the name kim comes from the home folder, since .jpilot is no
// user.
TEST(BackupSearch, EachPlatformsUsualPlacesLeadToItsBackupsWithTheirUsers) {
    const MadeUpMachine machine;
    const std::string base = machine.root().string();
    const struct {
        const char* name;
        BackupPlatform platform;
        PlaceEnvironment environment;
        std::vector<std::string> folders;
        std::vector<std::string> users;
    } cases[] = {
        {"Windows",
         BackupPlatform::Windows,
         {base + "/windows/Users/jane", base + "/windows/Users/jane/AppData/Roaming",
          base + "/windows/Program Files", base + "/windows/Program Files (x86)"},
         {machine.at("windows/Program Files (x86)/Palm/Joe/Backup"),
          machine.at("windows/Users/jane/AppData/Roaming/Palm/Jane/Backup")},
         {"Joe", "Jane"}},
        {"Mac",
         BackupPlatform::Mac,
         {base + "/mac", "", "", ""},
         {machine.at("mac/Documents/Palm/Users/Ann Lee/Backups")},
         {"Ann Lee"}},
        {"Linux",
         BackupPlatform::Linux,
         {base + "/linux/kim", "", "", ""},
         {machine.at("linux/kim/.jpilot/backup")},
         {"kim"}},
        {"no environment", BackupPlatform::Linux, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FoundBackup> found =
            findBackups(usualBackupPlaces(c.platform, c.environment));
        EXPECT_EQ(folders(found), c.folders);
        // Users are collected in the order of the found folders, so a name attached to the wrong
        // backup would show.
        std::vector<std::string> users;
        for (const FoundBackup& backup : found) users.push_back(backup.userName);
        EXPECT_EQ(users, c.users);
    }
}

TEST(BackupSearch, AGivenFolderIsSearchedToItsDepthNewestFirstEachFolderOnce) {
    const MadeUpMachine machine;
    // The whole machine, and one of its backups a second time by another spelling.
    const std::vector<FoundBackup> found =
        findBackups({{machine.root().string(), 8},
                     {(machine.root() / "linux/kim/.jpilot/./backup").string(), 0}});
    EXPECT_EQ(folders(found), (std::vector<std::string>{
                                  machine.at("stick/a/b/c/d/e/f/deep"),
                                  machine.at("windows/Program Files (x86)/Palm/Joe/Backup"),
                                  machine.at("linux/kim/.jpilot/backup"),
                                  machine.at("mac/Documents/Palm/Users/Ann Lee/Backups"),
                                  machine.at("stick/copies/2003/december"),
                                  machine.at("windows/Users/jane/AppData/Roaming/Palm/Jane/Backup"),
                              }));
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[4].userName, "");  // a copy's folder does not tell its user
    EXPECT_GT(found[0].newestChange(), found[1].newestChange());

    // The stick given as a folder: its deep copy lies below the depth searched.
    EXPECT_EQ(folders(findBackups({{(machine.root() / "stick").string(), kGivenFolderDepth}})),
              std::vector<std::string>{machine.at("stick/copies/2003/december")});
}

TEST(BackupSearch, AMissingFolderOrAFileGivenAsAFolderFindsNothing) {
    const MadeUpMachine machine;
    // This file exists and bears a database's name, so only its not being a folder can keep it
    // from being searched.
    const std::string list = (machine.root() / "stick/half" / kListDatabaseFileName).string();
    for (const std::string& place : {(machine.root() / "nowhere").string(), list}) {
        SCOPED_TRACE(place);
        EXPECT_TRUE(findBackups({{place, kGivenFolderDepth}}).empty());
    }
}

#ifndef _WIN32
TEST(BackupSearch, ALoopOfFolderLinksEndsTheWalk) {
    const MadeUpMachine machine;
    // The link leads from inside the stick back to the folder above it, so following it would
    // repeat the path without end up to the depth limit.
    fs::create_directory_symlink(machine.root(), machine.root() / "stick/loop");
    // Depth 50 reaches the deep copy as well as the december one, which makes 2. Going through the
    // link would also bring in the windows, mac and linux backups.
    EXPECT_EQ(findBackups({{(machine.root() / "stick").string(), 50}}).size(), 2u);
}
#endif

// The last folder has to be a backup folder by name, in the spellings shown, before the name above
// it counts as the user. If that name is .jpilot, the one above it is taken instead. A closing
// separator makes no difference, and a path with nothing above the backup folder gives an empty
// name.
TEST(BackupSearch, TheUserComesFromTheFolderAboveTheBackupFolder) {
    const struct {
        const char* folder;
        const char* user;
    } cases[] = {
        {"/c/Program Files/Palm/Joe/Backup/", "Joe"},
        {"/Users/ann/Documents/Palm/Users/Ann Lee/Backups", "Ann Lee"},
        {"/home/kim/.jpilot/backup/", "kim"},
        {"/home/kim/.jpilot/BACKUP", "kim"},
        {"/media/stick/copy/", ""},
        {"/Backup/", ""},
        {"backup", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(backupUserName(c.folder), c.user) << c.folder;
    }
}

}  // namespace
}  // namespace zyn
