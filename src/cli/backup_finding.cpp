/*
 * Searches for backups and writes a short block about each one found. findAndListBackups joins the
 * given folders with the platform's usual places, has them searched, and then either names the
 * places in an error or passes the finds to writeFoundBackups. That loads the backups one after
 * another, so a find that cannot be read still gets its block, with the reason for concern in its
 * state line. Times pass through a CalendarOf function, which lets the same writer show local time
 * or UTC.
 */
#include "cli/backup_finding.h"

#include <cstdio>

#include "cli/command_run.h"
#include "db/backup_folder.h"
#include "db/backup_loader.h"
#include "export/backup_listing.h"
#include "export/quoted.h"
#include "export/record_dates.h"

namespace zyn {

namespace {

std::string changeText(std::int64_t seconds, CalendarOf calendarOf) {
    std::tm time{};
    if (!calendarOf(seconds, time)) return "at an unknown time";
    // Room for any int the fields can hold, as the compiler counts.
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900: month 2, day 5, year 124, 9:07 becomes
    // "03/05/2024 09:07".
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", time.tm_mon + 1, time.tm_mday,
                  time.tm_year + 1900, time.tm_hour, time.tm_min);
    return text;
}

// Failure is asked before damage, so a backup with one unusable file is called unreadable even if
// the other is damaged. The count adds up both files.
std::string stateText(const BackupLoad& load) {
    if (!load.ok()) return "unreadable (zynexport -l FOLDER --list says why)";
    if (!load.damaged()) return "sound";
    const std::size_t damaged =
        load.list.damagedRecords.size() + load.transactions.damagedRecords.size();
    return "damaged: " + std::to_string(damaged) + " record" + (damaged == 1 ? "" : "s") +
           " cannot be read whole (zynexport -l FOLDER --list tells which)";
}

}  // namespace

bool localCalendarOf(std::int64_t seconds, std::tm& time) {
    const auto moment = static_cast<std::time_t>(seconds);
    const std::tm* local = std::localtime(&moment);
    if (local == nullptr) return false;
    // std::localtime returns a pointer to storage that later calls may overwrite, so the fields
    // are copied out at once.
    time = *local;
    return true;
}

bool utcCalendarOf(std::int64_t seconds, std::tm& time) {
    const auto moment = static_cast<std::time_t>(seconds);
    const std::tm* utc = std::gmtime(&moment);
    if (utc == nullptr) return false;
    // Copied for the same reason as in localCalendarOf; the two library calls may even share their
    // storage.
    time = *utc;
    return true;
}

void writeFoundBackups(std::ostream& out, const std::vector<FoundBackup>& found,
                       CalendarOf calendarOf) {
    // Default settings, so the dates here do not depend on the date options of an export.
    const ExportSettings dateForm;
    for (const FoundBackup& backup : found) {
        // Declared inside the loop so that nothing of one backup shows up in the next, and its
        // memory is released before another is loaded.
        ListDatabase listDb;
        TransactionDatabase transDb;
        const BackupLoad load = loadBackup(backup.folder, listDb, transDb);
        out << backup.folder << '\n';
        out << "  user: "
            << (backup.userName.empty() ? "(not told by the folder)" : backup.userName) << '\n';
        out << "  changed: " << kListDatabaseFileName << ' '
            << changeText(backup.listChanged, calendarOf) << ", " << kTransactionDatabaseFileName
            << ' ' << changeText(backup.transactionsChanged, calendarOf) << '\n';
        // Needs the transaction database alone: the count is told even when the list database
        // failed to load.
        if (load.transactions.ok()) {
            out << "  transactions: " << transDb.transactions().size();
            const TransactionSpan span = transactionSpan(transDb);
            // A null earliest means there is no span to tell. latest is dereferenced on the
            // strength of this test.
            if (span.earliest != nullptr) {
                out << ", from " << formatDate(transactionDate(*span.earliest), dateForm) << " to "
                    << formatDate(transactionDate(*span.latest), dateForm);
            }
            out << '\n';
        }
        out << "  state: " << stateText(load) << '\n';
    }
}

std::vector<SearchPlace> backupSearchPlaces(const std::vector<std::string>& folders,
                                            const PlaceEnvironment& environment) {
    std::vector<SearchPlace> places;
    // Given folders keep their order and stand before the usual places; a folder in both is not
    // removed here.
    for (const std::string& folder : folders) places.push_back({folder, kGivenFolderDepth});
    for (const SearchPlace& place : usualBackupPlaces(kThisPlatform, environment))
        places.push_back(place);
    return places;
}

bool findAndListBackups(const std::vector<std::string>& folders, std::ostream& out,
                        std::ostream& errors) {
    const std::vector<SearchPlace> places = backupSearchPlaces(folders, currentPlaceEnvironment());
    const std::vector<FoundBackup> found = findBackups(places);
    if (found.empty()) {
        std::string searched;
        for (const SearchPlace& place : places)
            searched += (searched.empty() ? "" : ", ") + quoted(place.folder);
        // With no place to search at all, the " in ..." part is left out.
        printMessage(errors, "no backup found" +
                                 (searched.empty() ? std::string() : " in " + searched) +
                                 "; name the folders to search, such as a copy on a "
                                 "USB stick: zynexport --find FOLDER");
        return false;
    }
    writeFoundBackups(out, found, localCalendarOf);
    return true;
}

}  // namespace zyn
