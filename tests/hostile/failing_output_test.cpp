// Exports to files that cannot be written report the failure; the backup files are
// only ever read.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/backup_folder.h"
#include "db/backup_loader.h"
#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_driver.h"
#include "hostile_support.h"
#include "support/read_only_file.h"
#include "support/sample_backup.h"
#include "support/temp_files.h"

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace zyn::test {
namespace {

namespace fs = std::filesystem;

// Sets just one of the two paths, so a failure in the result can be pinned on that output; the
// other path stays as ExportTargets leaves it.
ExportResult exportTo(bool csv, std::string path) {
    ExportSettings settings;
    ExportTargets targets;
    (csv ? targets.csv : targets.qif).path = std::move(path);
    std::vector<QifAccountType> qifTypes;
    return runExport(loadedSample().listDb, loadedSample().transactionDb, settings, targets,
                     qifTypes);
}

// An output place prepared in a fresh folder; `usable` is false when this system
// cannot offer it (the test is then reported as skipped).
struct Target {
    explicit Target(std::string targetPath, bool isUsable = true)
        : path(std::move(targetPath)), usable(isUsable) {}
    std::string path;
    bool usable = true;
    // Owned by the Target so that the protection spans the export and the checks after it. The
    // test declares its Target after the TempFolder, so this is released before the folder goes.
    std::unique_ptr<ReadOnlyFile> readOnly;
};

struct FailingCase {
    const char* what;
    // Runs in a fresh folder for each output; fileName carries the extension, so the same case
    // serves both CSV and QIF.
    std::function<Target(const TempFolder&, const std::string& fileName)> prepare;
};

const FailingCase kFailingCases[] = {
    {"a file in a folder that does not exist",
     [](const TempFolder& folder, const std::string& fileName) {
         // Nothing creates "missing", so the path has no parent folder to hold the file.
         return Target((folder.path() / "missing" / fileName).string());
     }},
    {"a file in a folder removed before the export",
     [](const TempFolder& folder, const std::string& fileName) {
         const fs::path gone = folder.path() / "gone";
         fs::create_directory(gone);
         fs::remove(gone);
         return Target((gone / fileName).string());
     }},
    {"a folder where the file should be",
     [](const TempFolder& folder, const std::string& fileName) {
         // The folder takes the very name the export is given, so the path exists but cannot be
         // opened as a file.
         fs::create_directory(folder.path() / fileName);
         return Target((folder.path() / fileName).string());
     }},
    {"a read-only file",
     [](const TempFolder& folder, const std::string& fileName) {
         // The file has to be written before it is made read-only. Where effective() says the
         // protection does not hold, the case is skipped instead of failing.
         Target target{folder.write(fileName, Bytes{'o', 'l', 'd'})};
         target.readOnly = std::make_unique<ReadOnlyFile>(target.path);
         target.usable = target.readOnly->effective();
         return target;
     }},
#ifdef __linux__
    {"a full disk",
     [](const TempFolder& folder, const std::string& fileName) {
         // Every write to /dev/full fails for lack of space, though opening it succeeds, so this
         // case fails later than the others. The error_code overload keeps a refused link from
         // throwing and turns it into an unusable target.
         const fs::path link = folder.path() / fileName;
         std::error_code error;
         fs::create_symlink("/dev/full", link, error);
         return Target(link.string(), !error && fs::exists("/dev/full"));
     }},
#endif
};

// A test name for a case: its description with every other character than a letter
// or a digit made an underscore.
std::string caseName(std::string what) {
    // GoogleTest accepts only letters, digits and underscores in parameter names, and they must
    // differ within a suite. "a read-only file" becomes "a_read_only_file", so two descriptions
    // that differ only in punctuation would clash.
    for (char& c : what) {
        // The cast is needed because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return what;
}

class UnwritableOutput : public ::testing::TestWithParam<FailingCase> {};

TEST_P(UnwritableOutput, AnExportThatCannotWriteItsFileReportsTheFailure) {
    const FailingCase& failing = GetParam();
    for (const bool csv : {true, false}) {
        SCOPED_TRACE(std::string(csv ? "CSV" : "QIF") + " export to " + failing.what);
        const TempFolder folder;
        const Target target = failing.prepare(folder, csv ? "out.csv" : "out.qif");
        // GTEST_SKIP returns from the whole test, so a case unusable for CSV is not tried for QIF
        // either.
        if (!target.usable) GTEST_SKIP() << "this system cannot offer " << failing.what;
        const ExportResult result = exportTo(csv, target.path);
        EXPECT_FALSE(result.ok());
        // The failure must show on the output that was asked for and on no other: with csv true,
        // result.csv has failed and result.qif has not.
        EXPECT_EQ(result.csv.failed(), csv);
        EXPECT_EQ(result.qif.failed(), !csv);
        EXPECT_FALSE((csv ? result.csv : result.qif).reason.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(FailingOutput, UnwritableOutput, ::testing::ValuesIn(kFailingCases),
                         [](const auto& testCase) { return caseName(testCase.param.what); });

#ifdef __linux__
// A file-size limit for the life of the object: writes past it fail with "File too
// large" instead of ending the process.
class FileSizeLimit {
  public:
    // The limit holds for the whole process. SIGXFSZ is ignored before the limit drops, as its
    // default action would end the test run. Only the soft limit is lowered: the hard one stays,
    // so the destructor may raise the soft one again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse: the limit is lifted before the old handler returns, so no write
    // can meet the limit with the signal active.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and the handler a second time, perhaps while the other object
    // still needs them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};
#endif

// Ways to stop an export before its file is complete; each returns what keeps the
// obstacle in place, or null when this system cannot offer it.
struct IncompleteCase {
    const char* what;
    // A shared_ptr<void> can hold either kind of guard, since it remembers how to destroy the
    // object it was made from.
    std::function<std::shared_ptr<void>(const TempFolder&, const fs::path& oldFile)> obstruct;
};

const IncompleteCase kIncompleteCases[] = {
#ifdef __linux__
    {"a file-size limit",
     [](const TempFolder&, const fs::path&) -> std::shared_ptr<void> {
         // The limit bites only if the export is larger than 4096 bytes, so the sample data must
         // stay big enough for that in both formats.
         return std::make_shared<FileSizeLimit>(4096);
     }},
#endif
    {"a read-only folder",
     [](const TempFolder& folder, const fs::path&) -> std::shared_ptr<void> {
         // The old file itself is not protected here; what is barred is making, renaming or
         // removing entries in its folder.
         auto readOnly = std::make_shared<ReadOnlyFile>(folder.path());
         return readOnly->effective() ? readOnly : nullptr;
     }},
    {"a read-only file",
     [](const TempFolder&, const fs::path& oldFile) -> std::shared_ptr<void> {
         auto readOnly = std::make_shared<ReadOnlyFile>(oldFile);
         // When the protection has no effect, the null return tells the test to skip, and the
         // guard ends with this function.
         return readOnly->effective() ? readOnly : nullptr;
     }},
};

class IncompleteOutput : public ::testing::TestWithParam<IncompleteCase> {};

TEST_P(IncompleteOutput, AnExportThatCannotBeCompletedLeavesTheOldFileAsItWas) {
    const IncompleteCase& incomplete = GetParam();
    for (const bool csv : {true, false}) {
        SCOPED_TRACE(std::string(csv ? "CSV" : "QIF") + " export stopped by " + incomplete.what);
        const TempFolder folder;
        const Bytes old(10000, 'o');
        const fs::path oldFile = folder.write(csv ? "old.csv" : "old.qif", old);
        // Set back by a day, so that even a rewrite with the same bytes would show in the time.
        // This comes before the obstacle, which may make the file or its folder read-only.
        const fs::file_time_type oldTime = fs::last_write_time(oldFile) - std::chrono::hours(24);
        fs::last_write_time(oldFile, oldTime);

        ExportResult result;
        {
            // The inner scope lifts the obstacle right after the export, so the checks below and
            // the removal of the folder run without it.
            const std::shared_ptr<void> obstacle = incomplete.obstruct(folder, oldFile);
            if (!obstacle) GTEST_SKIP() << "this system cannot offer " << incomplete.what;
            result = exportTo(csv, oldFile.string());
        }
        const OutputOutcome& outcome = csv ? result.csv : result.qif;
        EXPECT_TRUE(outcome.failed());
        EXPECT_FALSE(outcome.reason.empty());
        EXPECT_EQ(readFile(oldFile), old);
        EXPECT_EQ(fs::last_write_time(oldFile), oldTime);
        // The old file is the one entry that may be left in the folder; a default-made iterator
        // marks the end of the listing.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1)
            << "no temporary file stays";
    }
}

INSTANTIATE_TEST_SUITE_P(FailingOutput, IncompleteOutput, ::testing::ValuesIn(kIncompleteCases),
                         [](const auto& testCase) { return caseName(testCase.param.what); });

// The counterpart of the failing cases: the same exportTo call works without an obstacle, so their
// failures come from the obstacle and not from the sample or the settings.
TEST(FailingOutput, AnExportToAWritableFileSucceeds) {
    for (const bool csv : {true, false}) {
        const TempFolder folder;
        const std::string path = (folder.path() / (csv ? "out.csv" : "out.qif")).string();
        EXPECT_TRUE(exportTo(csv, path).ok());
        EXPECT_FALSE(readFile(path).empty());
    }
}

TEST(BackupFiles, StayUnchangedByLoadsAndExports) {
    const SampleBackup sample = makeSampleBackup();
    const TempFolder folder;
    const fs::path listPath = folder.write(kListDatabaseFileName, sample.listFile);
    const fs::path transactionPath =
        folder.write(kTransactionDatabaseFileName, sample.transactionFile);
    // An old time, so that any write would show.
    const fs::file_time_type old = fs::last_write_time(listPath) - std::chrono::hours(24 * 365);
    fs::last_write_time(listPath, old);
    fs::last_write_time(transactionPath, old);
    // Read-only files also show that nothing opens them for writing.
    const ReadOnlyFile listReadOnly(listPath);
    // Both guards are declared after folder and so are destroyed before it.
    const ReadOnlyFile transactionReadOnly(transactionPath);

    // The second round finds the output of the first already in place, so replacing an existing
    // export is covered too.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(backupFilesPresent(folder.withSeparator()));
        ListDatabase listDb;
        TransactionDatabase transactionDb;
        ASSERT_TRUE(loadBackup(folder.withSeparator(), listDb, transactionDb).ok());
        ExportSettings settings;
        settings.exportOpeningBalance = true;
        ExportTargets targets;
        // CSV and QIF are given the very same path, and the run must still report success.
        targets.csv.path = (folder.path() / "export").string();
        targets.qif.path = targets.csv.path;
        std::vector<QifAccountType> qifTypes;
        ASSERT_TRUE(runExport(listDb, transactionDb, settings, targets, qifTypes).ok());
    }

    // The bytes show any change of content; the times below also show a rewrite that left the
    // content alike.
    EXPECT_EQ(readFile(listPath), sample.listFile);
    EXPECT_EQ(readFile(transactionPath), sample.transactionFile);
    EXPECT_EQ(fs::last_write_time(listPath), old);
    EXPECT_EQ(fs::last_write_time(transactionPath), old);
}

}  // namespace
}  // namespace zyn::test
