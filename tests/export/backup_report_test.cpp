/*
 * Checks the sentences made from load results. The results are filled in by hand and no file is
 * read; each pair, one for the list database and one for the transaction database, goes through
 * backupLoadReport with a frame. Refusals and read failures can become errors and damage becomes
 * warnings, while the frame decides how a finding is worded and whether a read failure is
 * mentioned. Whole lists are compared in most checks, so the order and number of lines matter as
 * much as their text.
 */
#include "export/backup_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "db/backup_folder.h"
#include "export/quoted.h"

namespace zyn {
namespace {

// Each damaged record counts as not whole, so two damaged out of 65 leave 63. The list may not be
// longer than the number of listed records, because the unsigned subtraction would wrap around.
// The size is read before the list is moved into the result.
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

// A refusal message is passed on unchanged, while the other lines start with the file's name. The
// verb follows the number of records left out: "2 of 65 records are", but "1 of 3 records is". A
// record found in another place is described without being counted as left out. A refused list
// does not hide damage in the transactions.
TEST(BackupLoadReport, TheWindowsProgramShowsRefusalsInLoadOrderAndEachDamagedFileOnALine) {
    constexpr std::string_view kListCreator = "Error loading List data.  Creator ID don't match.";
    constexpr std::string_view kTransType = "Error loading Trans data.  DBType don't match.";
    // No record is damaged here, yet the cut block alone must produce a warning.
    LoadResult blockCut = loaded();
    blockCut.appInfoCutShort = true;
    // Only the error number is set and the status stays at its default, which stands for a file
    // that was not read.
    LoadResult unreadable;
    unreadable.systemError = 13;
    LoadResult cutShort;
    cutShort.status = LoadStatus::CutShort;
    cutShort.fileSize = 60;
    LoadResult twoLost = loaded(65, {{32, RecordDamage::PastTheEnd}, {65, RecordDamage::CutShort}});
    // The closing words about what the export holds come from this list and not from the record
    // counts. The cases that leave it empty therefore read "the export holds no records" even
    // where whole records are counted.
    twoLost.loaded = {{"transaction", "transactions", 63}};
    const struct {
        const char* name;
        BackupLoad load;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    } cases[] = {
        {"undamaged", {loaded(23), loaded(65)}, {}, {}},
        {"a file that cannot be read says nothing", {unreadable, loaded(65)}, {}, {}},
        {"both refused",
         {refused(LoadStatus::CreatorDiffers, kListCreator),
          refused(LoadStatus::TypeDiffers, kTransType)},
         {std::string(kListCreator), std::string(kTransType)},
         {}},
        {"a file shorter than its header is named as cut short",
         {cutShort, loaded(65)},
         {"ZYNListDB.pdb is cut short: its 60 bytes cannot hold the 78-byte header"},
         {}},
        {"damaged transactions",
         {loaded(23), twoLost},
         {},
         {"ZYNTransDB.pdb: 2 of 65 records are left out (record 32 lies past the end of the "
          "file; record 65 is cut short); the export holds 63 transactions."}},
        {"both damaged",
         {blockCut, loaded(65, {{1, RecordDamage::IntoHeader, 0, true}})},
         {},
         {"ZYNListDB.pdb: the application-info block is cut short; the export holds no records.",
          "ZYNTransDB.pdb: record 1 points into the header and its record was found in its "
          "place; the export holds no records."}},
        {"refused list, damaged transactions",
         {refused(LoadStatus::CreatorDiffers, kListCreator),
          loaded(3, {{3, RecordDamage::NotInList}})},
         {std::string(kListCreator)},
         {"ZYNTransDB.pdb: 1 of 3 records is left out (record 3 is not in the record list); the "
          "export holds no records."}},
    };
    for (const auto& c : cases) {
        // The folder can stay empty because none of these lines names it.
        const BackupLoadReport report = backupLoadReport({}, c.load, ReportFrame::WindowsLoad);
        EXPECT_EQ(report.errors, c.errors) << c.name;
        EXPECT_EQ(report.warnings, c.warnings) << c.name;
    }
}

TEST(BackupLoadReport, EachPlaceFramesTheSameFindingsItsOwnWay) {
    LoadResult unreadable;
    unreadable.systemError = EACCES;
    LoadResult missing;
    missing.systemError = ENOENT;
    LoadResult oneLost = loaded(3, {{3, RecordDamage::NotInList}});
    // One file fails to read and the other is damaged, so each frame has to deal with a possible
    // error and a warning in the same call.
    const BackupLoad load = {unreadable, oneLost};
    // The system's wording differs between platforms, so the expected text is taken from the same
    // function and not written out.
    const std::string denied = std::strerror(EACCES);
    // This is the part the frames share. The command line puts "warning: " before it, and both
    // Windows frames end it with a full stop.
    const std::string damage =
        "ZYNTransDB.pdb: 1 of 3 records is left out (record 3 is not in the record list); the "
        "export holds no records";
    // For the unreadable file the command line gives the quoted path, the export frame gives only
    // the file's name, and the load frame says nothing.
    const struct {
        ReportFrame frame;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    } cases[] = {
        {ReportFrame::CommandLine,
         {"cannot read " + zyn::quoted(backupFilePath("bk", kListDatabaseFileName)) + ": " +
          denied},
         {"warning: " + damage}},
        {ReportFrame::WindowsLoad, {}, {damage + "."}},
        {ReportFrame::WindowsExport, {"ZYNListDB.pdb: " + denied}, {damage + "."}},
    };
    for (const auto& c : cases) {
        const BackupLoadReport report = backupLoadReport("bk", load, c.frame);
        EXPECT_EQ(report.errors, c.errors) << static_cast<int>(c.frame);
        EXPECT_EQ(report.warnings, c.warnings) << static_cast<int>(c.frame);
    }

    // The command line names missing files together, with the folder.
    const BackupLoadReport bothMissing =
        backupLoadReport({}, {missing, missing}, ReportFrame::CommandLine);
    // Two missing files must give a single error. The size is asserted first because the next
    // check reads element 0. An empty folder is worded as the current folder, and only that part
    // of the message is looked for, so the rest may change without failing here.
    ASSERT_EQ(bothMissing.errors.size(), 1u);
    EXPECT_NE(bothMissing.errors[0].find("in the current folder: ZYNListDB.pdb and "
                                         "ZYNTransDB.pdb are missing"),
              std::string::npos)
        << bothMissing.errors[0];
}

}  // namespace
}  // namespace zyn
