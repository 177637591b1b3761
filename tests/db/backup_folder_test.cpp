/*
 * Checks how the two database files of a backup are reached from a folder name: whether both can
 * be opened, how folder and file name are joined, and when a separator is added. The tests of
 * presence work on temporary folders, while the path tests handle strings alone and ask
 * folderSeparator() for the character, so they do not depend on the platform's choice. An empty
 * folder name stands for the current folder throughout.
 */
#include "db/backup_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_files.h"

namespace zyn {
namespace {

TEST(BackupFolder, FilesPresentOnlyWhenBothCanBeOpened) {
    const struct {
        const char* name;
        bool withList;
        bool withTransactions;
        bool expected;
    } cases[] = {
        {"both files", true, true, true},
        {"list database only", true, false, false},
        {"transaction database only", false, true, false},
        {"neither", false, false, false},
    };
    for (const auto& c : cases) {
        const test::TempFolder folder;
        if (c.withList) {
            // An empty file is enough, since presence does not depend on the contents.
            folder.write(kListDatabaseFileName, {});
        }
        if (c.withTransactions) {
            folder.write(kTransactionDatabaseFileName, {'x'});
        }
        EXPECT_EQ(backupFilesPresent(folder.withSeparator()), c.expected) << c.name;
    }
}

TEST(BackupFolder, EmptyFolderMeansTheCurrentFolder) {
    const test::TempFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // The same folder is asked before and after the files are written, so the change of answer can
    // only come from them.
    const bool withoutFiles = backupFilesPresent("");
    folder.write(kListDatabaseFileName, {});
    folder.write(kTransactionDatabaseFileName, {});
    const bool withFiles = backupFilesPresent("");
    // The current folder belongs to the whole process, so it is put back before the results are
    // checked.
    std::filesystem::current_path(previous);

    EXPECT_FALSE(withoutFiles);
    EXPECT_TRUE(withFiles);
}

TEST(BackupFolder, PathJoinsTheFolderAndTheNameWithOneSeparator) {
    const std::string separator(1, folderSeparator());
    const struct {
        std::string folder;
        std::string expected;
    } cases[] = {
        {"", "ZYNListDB.pdb"},
        {"backup" + separator, "backup" + separator + "ZYNListDB.pdb"},
        {"backup", "backup" + separator + "ZYNListDB.pdb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(backupFilePath(c.folder, kListDatabaseFileName), c.expected);
    }
}

TEST(BackupFolder, SeparatorIsAppendedOnlyWhenMissing) {
    const std::string separator(1, folderSeparator());
    const struct {
        std::string folder;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"backup", "backup" + separator},
        {"backup" + separator, "backup" + separator},
        {separator, separator},
    };
    for (const auto& c : cases) {
        // The separator is appended in place, hence the copy. An empty name has to stay empty: a
        // lone separator would mean the root, not the current folder.
        std::string folder = c.folder;
        appendFolderSeparator(folder);
        EXPECT_EQ(folder, c.expected);
    }
}

}  // namespace
}  // namespace zyn
