/*
 * Runs the whole command line in process on a small backup written to disk and checks two results:
 * the exit code returned and whether the error stream carries the warning about the transaction
 * database. Each case fills its own temporary folder with the list database and a whole or
 * shortened transaction database, then turns its file names into paths there before the call.
 */
#include "cli/command_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "db/backup_folder.h"
#include "support/sample_backup.h"
#include "support/temp_files.h"

namespace zyn {
namespace {

TEST(RunCommandLine, ADamagedBackupEndsWithItsOwnCodeOnceTheWorkIsDone) {
    const test::SampleBackup sample = test::makeSampleBackup();
    test::Bytes cutShort = sample.transactionFile;
    // The front of the file stays as it was and only its end is lost. The subtraction is unsigned,
    // so the sample must hold at least ten bytes.
    cutShort.resize(cutShort.size() - 10);
    const struct {
        const char* name;
        bool damaged;
        std::vector<std::string> arguments;  // after -l and the backup folder
        int exitCode;
    } cases[] = {
        {"a whole backup exported", false, {"-o", "out.csv"}, kExitSuccess},
        {"a damaged backup exported", true, {"-o", "out.csv"}, kExitBackupDamaged},
        {"a damaged backup listed", true, {"--list"}, kExitBackupDamaged},
        // A failed output is the worse news.
        {"a damaged backup whose output fails", true, {"-o", "missing/out.csv"}, kExitOutputFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder folder;
        folder.write(kListDatabaseFileName, sample.listFile);
        folder.write(kTransactionDatabaseFileName, c.damaged ? cutShort : sample.transactionFile);
        std::vector<std::string> arguments = {"-l", folder.path().string()};
        for (const std::string& argument : c.arguments) {
            // Words with a leading dash pass as they are; others become paths in this case's
            // folder. The test creates no subfolder "missing", which is what makes that output
            // fail.
            arguments.push_back(argument.starts_with("-") ? argument : folder.file(argument));
        }
        std::ostringstream exportOut;
        std::ostringstream text;
        std::ostringstream errors;
        const StdioFileBuf standardOutput;
        EXPECT_EQ(runCommandLine(arguments, {exportOut, text, errors, standardOutput}, false),
                  c.exitCode);
        // The damage is told whatever became of the outputs.
        EXPECT_EQ(errors.str().find("warning: ZYNTransDB.pdb: ") != std::string::npos, c.damaged)
            << errors.str();
    }
}

}  // namespace
}  // namespace zyn
