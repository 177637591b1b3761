#pragma once

// --find: the backups on this machine and in the folders given, each with what a user
// needs to pick one.

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "export/backup_search.h"

namespace zyn {

// The calendar time of a moment in seconds since 1970; false when it cannot be told.
using CalendarOf = bool (*)(std::int64_t seconds, std::tm& time);
bool localCalendarOf(std::int64_t seconds, std::tm& time);
bool utcCalendarOf(std::int64_t seconds, std::tm& time);

// Loads each backup found and writes a block for it: the folder, then its user, when
// each file last changed, the transactions' count and span, and whether it is sound,
// damaged or unreadable. Dates are written MM/DD/YYYY, as -from and -to take them.
void writeFoundBackups(std::ostream& out, const std::vector<FoundBackup>& found,
                       CalendarOf calendarOf);

// The places searched: the folders given, to kGivenFolderDepth, then this platform's
// usual places.
std::vector<SearchPlace> backupSearchPlaces(const std::vector<std::string>& folders,
                                            const PlaceEnvironment& environment);

// The whole --find run: the backups found, newest first, on out; false, after a message
// naming the places searched, when none was found.
bool findAndListBackups(const std::vector<std::string>& folders, std::ostream& out,
                        std::ostream& errors);

}  // namespace zyn
