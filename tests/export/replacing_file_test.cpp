/*
 * Tests output files that are replaced as a whole, and the checks that keep two roles from falling
 * on the same file. A ReplacingFile is opened, written through its stream and committed; until the
 * commit the text lives in a temporary file beside the target, and without one the target keeps
 * its old content. Devices are the exception and are written in place. The other tests compare
 * names by the file they lead to, through links, relative paths and drive letters, and look for
 * outputs that would hit a backup database or each other.
 */
#include "export/replacing_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "db/backup_folder.h"
#include "export/file_roles.h"
#include "export/platform_files.h"
#include "support/temp_files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zyn {
namespace {

namespace fs = std::filesystem;

// The folder's entries, to see that no temporary file stays behind.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no set order, so they are sorted before tests compare
    // them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplacingFile, WritesANewFileWithCrLfLineEnds) {
    const test::TempFolder folder;
    ReplacingFile file;
    ASSERT_TRUE(file.open(folder.file("out.txt")));
    EXPECT_TRUE(file.isOpen());
    file.stream() << "one\ntwo\n";
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(test::readFileText(folder.file("out.txt")), "one\r\ntwo\r\n");
    // The single entry shows that the commit moved the temporary file to its final name and left
    // no copy of it.
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"out.txt"});
}

TEST(ReplacingFile, ReplacesAnExistingFileOnlyWhenCommitted) {
    const test::TempFolder folder;
    const std::string path = folder.file("out.txt");
    test::writeFile(path, std::string(100, 'x'));
    {
        // The inner block ends the file's life without a commit, so the checks after it see what
        // the destructor leaves behind.
        ReplacingFile file;
        ASSERT_TRUE(file.open(path));
        file.stream() << "unfinished\n";
        // Without the flush the text could still sit in a buffer, and the next check would pass
        // even if the target itself were being written.
        file.stream().flush();
        EXPECT_EQ(test::readFileText(path), std::string(100, 'x')) << "written beside the file";
    }
    EXPECT_EQ(test::readFileText(path), std::string(100, 'x')) << "never committed";
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"out.txt"});

    ReplacingFile file;
    ASSERT_TRUE(file.open(path));
    file.stream() << "new\n";
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(test::readFileText(path), "new\r\n");
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"out.txt"});
}

// A failed open leaves an object that can still be used: its stream takes text without harm and
// commit reports false. The missing parent folder is not created on the way.
TEST(ReplacingFile, TellsWhyATargetCannotBeWritten) {
    const test::TempFolder folder;
    ReplacingFile file;
    EXPECT_FALSE(file.open(folder.file("no such folder/out.txt")));
    EXPECT_EQ(file.reason(), "No such file or directory");
    file.stream() << "lost\n";
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(fs::exists(folder.path() / "no such folder"));

    fs::create_directory(folder.path() / "a folder");
    ReplacingFile onFolder;
    EXPECT_FALSE(onFolder.open(folder.file("a folder")));
    EXPECT_EQ(onFolder.reason(), "Is a directory");

    // Commit without any open is a plain failure as well, not a precondition the caller must
    // guard.
    ReplacingFile neverOpened;
    EXPECT_FALSE(neverOpened.commit());
}

#ifndef _WIN32
// A name is sorted by what is there now. Files and new names are open to the extension rule, while
// folders, streams and descriptors keep their name, since an added extension would lead somewhere
// else: "/dev/null.csv" is not the null device.
TEST(OutputPlace, TellsWhatANameLeadsToAndWhichNamesTheExtensionRuleLeaves) {
    const test::TempFolder folder;
    const std::string existing = folder.write("old.csv", {'x'});
    fs::create_directory(folder.file("sub"));
    struct Case {
        std::string name;
        OutputPlace place;
        bool keepsName;
    };
    std::vector<Case> cases = {
        {existing, OutputPlace::ExistingFile, false},
        {folder.file("new"), OutputPlace::NewFile, false},
        {folder.file("sub"), OutputPlace::Folder, true},
    };
#ifndef _WIN32
    cases.push_back({"/dev/null", OutputPlace::Stream, true});
    cases.push_back({"/dev/fd/2", OutputPlace::Descriptor, true});
#else
    cases.push_back({"NUL", OutputPlace::Device, true});
#endif
    for (const Case& c : cases) {
        // Has to stay clear even for the name that does not exist yet, because a missing file is a
        // valid answer here and not an error.
        std::error_code error;
        EXPECT_EQ(outputPlace(c.name, error), c.place) << c.name;
        EXPECT_FALSE(error) << c.name;
        EXPECT_EQ(keepsItsName(c.name), c.keepsName) << c.name;
    }
}

// On Linux /dev/full opens normally and refuses written data with "no space left". The stream may
// hold the short text back in its buffer, so the failure is checked at commit, which must flush
// before it reports success.
TEST(ReplacingFile, WritesADeviceInPlaceAndTellsWhyItIsFull) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ReplacingFile file;
    ASSERT_TRUE(file.open("/dev/full"));
    file.stream() << "does not fit\n";
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.reason(), "No space left on device");
}

TEST(ReplacingFile, KeepsThePermissionBitsOfTheFileItReplaces) {
    const test::TempFolder folder;
    // The modes are 0600 and 0740. Two different ones are needed, as a temporary file's fixed
    // default could match one of them by chance.
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_all | fs::perms::group_read}) {
        const std::string path = folder.file("out.txt");
        test::writeFile(path, "old");
        fs::permissions(path, mode);
        ReplacingFile file;
        ASSERT_TRUE(file.open(path));
        file.stream() << "new";
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(fs::status(path).permissions(), mode);
    }
}

// Replacing puts a new file under the old name. A symbolic link has to be followed first, or the
// link itself would be replaced; a hard link is a second name for the old file and so goes on
// showing "old".
TEST(ReplacingFile, WritesTheFileASymbolicLinkPointsToAndLeavesHardLinksTheOldContent) {
    const test::TempFolder folder;
    fs::create_directory(folder.path() / "real");
    const std::string real = folder.file("real/out.txt");
    test::writeFile(real, "old");
    const std::string hardLink = folder.file("hard.txt");
    fs::create_hard_link(real, hardLink);
    const std::string symbolicLink = folder.file("link.txt");
    fs::create_symlink(real, symbolicLink);

    ReplacingFile file;
    ASSERT_TRUE(file.open(symbolicLink));
    file.stream() << "new";
    ASSERT_TRUE(file.commit());
    EXPECT_TRUE(fs::is_symlink(symbolicLink));
    EXPECT_EQ(test::readFileText(real), "new");
    EXPECT_EQ(test::readFileText(hardLink), "old") << "a new file, not the old one rewritten";
    // Looks in the folder of the real file and not that of the link, since the temporary file
    // belongs beside the file being replaced.
    EXPECT_EQ(entriesOf(folder.path() / "real"), std::vector<std::string>{"out.txt"});

    // A link to no file yet makes the file it names, in the folder it names.
    const std::string dangling = folder.file("dangling.txt");
    // The target is relative, and such a target counts from the link's own folder, whatever the
    // current folder of the process is.
    fs::create_symlink("real/made.txt", dangling);
    ReplacingFile throughDangling;
    ASSERT_TRUE(throughDangling.open(dangling));
    throughDangling.stream() << "made";
    ASSERT_TRUE(throughDangling.commit());
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(test::readFileText(folder.file("real/made.txt")), "made");
    EXPECT_EQ(entriesOf(folder.path() / "real"), (std::vector<std::string>{"made.txt", "out.txt"}));
}
#endif

TEST(IsSameFile, ComparesFilesByWhatTheyAre) {
    const test::TempFolder folder;
    fs::create_directory(folder.path() / "sub");
    test::writeFile(folder.file("a.csv"), "a");
    // The cases use relative names, so the process moves into the folder. It has to move back
    // before the folder is removed, which is why the test uses EXPECT and never ASSERT: an early
    // return would skip the last line.
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    const struct {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"a.csv", "./a.csv", true},
        {"a.csv", "sub/../a.csv", true},
        {"new.csv", "./new.csv", true},  // not there yet
        {"sub/new.csv", "sub//new.csv", true},
        {"a.csv", "b.csv", false},
        {"a.csv", "sub/a.csv", false},
        {"a.csv", "A.csv", fileNamesIgnoreCase()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSameFile(c.first, c.second), c.same) << c.first << " " << c.second;
        // Asked in both orders, because the answer must not depend on which of the two names
        // exists.
        EXPECT_EQ(isSameFile(c.second, c.first), c.same) << c.second << " " << c.first;
    }
#ifndef _WIN32
    fs::create_symlink("a.csv", "symbolic.csv");
    fs::create_hard_link("a.csv", "hard.csv");
    // A link to a folder matters for files not made yet: "linked/new.csv" can only be matched by
    // resolving the folder part.
    fs::create_symlink("sub", "linked");
    EXPECT_TRUE(isSameFile("a.csv", "symbolic.csv"));
    EXPECT_TRUE(isSameFile("hard.csv", "symbolic.csv"));
    EXPECT_TRUE(isSameFile("linked/new.csv", "sub/new.csv"));
#endif
    fs::current_path(previous);
}

#ifdef _WIN32
TEST(IsSameFile, KnowsAFileThroughAnotherDriveLetter) {
    const test::TempFolder folder;
    test::writeFile(folder.file("a.csv"), "a");
    // A free letter made a second drive onto the folder, as SUBST does.
    const DWORD used = GetLogicalDrives();
    // Bit 0 of the mask is drive A, so Z is bit 25. If that bit is set, the loop goes on to Y and
    // bit 24.
    char letter = 'Z';
    while (letter > 'D' && (used & (1u << (letter - 'A'))) != 0) --letter;
    const std::string drive = std::string(1, letter) + ":";
    if (!DefineDosDeviceA(0, drive.c_str(), folder.path().string().c_str()))
        GTEST_SKIP() << "this system cannot add a drive letter";
    if (!fs::exists(drive + "\\a.csv")) {
        // Skipping returns from the test at once, so the drive letter has to be taken away first.
        DefineDosDeviceA(DDD_REMOVE_DEFINITION, drive.c_str(), nullptr);
        GTEST_SKIP() << "the drive letter added does not reach the folder here";
    }
    EXPECT_TRUE(isSameFile(drive + "\\a.csv", folder.file("a.csv")));
    EXPECT_TRUE(findFileRoleConflict({drive + "\\a.csv", folder.file("a.csv")}, ""));
    EXPECT_FALSE(isSameFile(drive + "\\b.csv", folder.file("a.csv")));
    // A drive defined this way outlives the process, so it must be removed explicitly.
    DefineDosDeviceA(DDD_REMOVE_DEFINITION, drive.c_str(), nullptr);
}
#endif

TEST(FindFileRoleConflict, FindsAnOutputThatIsABackupDatabaseOrAnotherOutput) {
    const test::TempFolder folder;
    // Ends in a separator because the database names are appended to it directly.
    const std::string backup = folder.file("backup") + folderSeparator();
    fs::create_directory(backup);
    test::writeFile(backup + "ZYNListDB.pdb", "list");
    test::writeFile(backup + "ZYNTransDB.pdb", "transactions");
    const std::string out = folder.file("out.csv");

    const auto conflict = [&](std::vector<std::string> outputs) {
        return findFileRoleConflict(outputs, backup);
    };
    EXPECT_FALSE(conflict({out, folder.file("out.qif")}));
    // Empty names stand for outputs not wanted, so two of them do not count as the same file.
    EXPECT_FALSE(conflict({"", ""}));
    EXPECT_FALSE(conflict({"", out}));

    // The detour through "." is seen through, and the conflict names the database by its plain
    // path. The index 1 is the second output; otherOutput stays empty, which tells this kind of
    // conflict from the next.
    const auto onBackup = conflict({out, folder.file("backup/./ZYNTransDB.pdb")});
    ASSERT_TRUE(onBackup);
    EXPECT_EQ(onBackup->output, 1u);
    EXPECT_FALSE(onBackup->otherOutput);
    EXPECT_EQ(onBackup->backupFile, backup + "ZYNTransDB.pdb");
    EXPECT_TRUE(conflict({backup + "ZYNListDB.pdb", ""}));

    const auto twice = conflict({out, folder.file("./out.csv")});
    ASSERT_TRUE(twice);
    // The later output is the one reported, with the earlier one it collides with in otherOutput.
    EXPECT_EQ(twice->output, 1u);
    EXPECT_EQ(twice->otherOutput, 0u);
}

}  // namespace
}  // namespace zyn
