#pragma once

// Where backups lie on a machine: the usual places of each platform's backup programs,
// and the walk that finds the folders holding both databases below them.

#include <cstdint>
#include <string>
#include <vector>

namespace zyn {

enum class BackupPlatform { Windows, Mac, Linux };

#if defined(_WIN32)
inline constexpr BackupPlatform kThisPlatform = BackupPlatform::Windows;
#elif defined(__APPLE__)
inline constexpr BackupPlatform kThisPlatform = BackupPlatform::Mac;
#else
inline constexpr BackupPlatform kThisPlatform = BackupPlatform::Linux;
#endif

// A folder to search and how many folder levels below it the walk goes (0: the folder
// alone).
struct SearchPlace {
    std::string folder;
    int depth = 0;
};

// How deep the walk goes below a folder the user names: deep enough for a copy of a
// whole desktop folder on a stick (E:\copy\Palm\<user>\Backup), shallow enough to end
// quickly on a whole disk.
inline constexpr int kGivenFolderDepth = 5;

// The environment values the usual places are made from; an empty one adds no place.
struct PlaceEnvironment {
    std::string home;             // HOME, or USERPROFILE on Windows
    std::string appData;          // APPDATA (...\AppData\Roaming)
    std::string programFiles;     // ProgramFiles
    std::string programFilesX86;  // ProgramFiles(x86)
};

// The environment of this process.
PlaceEnvironment currentPlaceEnvironment();

// Where the platform's backup programs keep their backups:
//   Windows: %APPDATA%\<program>\<user>\Backup and %ProgramFiles%\<program>\<user>\Backup
//   Mac:     ~/Documents/Palm/Users/<user>/Backups
//   Linux:   ~/.jpilot/backup
std::vector<SearchPlace> usualBackupPlaces(BackupPlatform platform,
                                           const PlaceEnvironment& environment);

// A folder holding both databases.
struct FoundBackup {
    std::string folder;    // ending in a separator, as a backup folder is kept
    std::string userName;  // from the layout; empty when the layout does not tell
    // When each file last changed, in seconds since 1970 (UTC).
    std::int64_t listChanged = 0;
    std::int64_t transactionsChanged = 0;

    std::int64_t newestChange() const {
        return listChanged > transactionsChanged ? listChanged : transactionsChanged;
    }
};

// Walks each place to its depth (folder links are not followed, folders that cannot
// be read are passed over) and returns every folder holding both databases once,
// newest first; folders changed at the same second come in the order found.
std::vector<FoundBackup> findBackups(const std::vector<SearchPlace>& places);

// The user a backup folder belongs to, from the usual layouts: the folder above one
// named Backup or Backups (any letter case), or for ~/.jpilot/backup the home
// folder's name. Empty for any other folder.
std::string backupUserName(const std::string& folder);

}  // namespace zyn
