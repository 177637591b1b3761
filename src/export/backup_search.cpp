#include "export/backup_search.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <system_error>

#include "db/backup_folder.h"
#include "export/platform_files.h"

namespace zyn {

namespace fs = std::filesystem;

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string joined(const std::string& folder, std::initializer_list<const char*> parts) {
    if (folder.empty()) return {};
    std::string path = folder;
    for (const char* part : parts) {
        appendFolderSeparator(path);
        path += part;
    }
    return path;
}

std::string lowerCase(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// Seconds since 1970 of the file's last change; nothing when it cannot be asked.
std::optional<std::int64_t> changeTime(const fs::path& file) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

bool sameFileName(const std::string& a, std::string_view b) {
    return fileNamesIgnoreCase() ? lowerCase(a) == lowerCase(std::string(b)) : a == b;
}

void addBackup(const fs::path& folder, std::vector<FoundBackup>& found) {
    const std::optional<std::int64_t> list = changeTime(folder / kListDatabaseFileName);
    const std::optional<std::int64_t> transactions =
        changeTime(folder / kTransactionDatabaseFileName);
    if (!list || !transactions) return;
    std::string name = fileName(folder.lexically_normal());
    appendFolderSeparator(name);
    const bool known = std::any_of(found.begin(), found.end(),
                                   [&](const FoundBackup& item) { return item.folder == name; });
    if (!known) found.push_back({name, backupUserName(name), *list, *transactions});
}

// The folder and its sub-folders down to `depth` levels. The folder's own listing
// tells whether both databases lie in it, so a folder costs one read. Links to
// folders are not followed, so a loop of links cannot keep the walk going.
void walk(const fs::path& folder, int depth, std::vector<FoundBackup>& found) {
    std::error_code error;
    fs::directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
    std::vector<fs::path> subfolders;
    bool list = false;
    bool transactions = false;
    // Stepped with error codes: a folder that fails half-way ends its own walk only.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code kindError;
        if (entry->is_symlink(kindError)) {
            // A linked database counts; a linked folder is not entered.
        } else if (entry->is_directory(kindError)) {
            if (depth > 0) subfolders.push_back(entry->path());
            continue;
        }
        if (!entry->is_regular_file(kindError)) continue;
        const std::string name = fileName(entry->path().filename());
        list = list || sameFileName(name, kListDatabaseFileName);
        transactions = transactions || sameFileName(name, kTransactionDatabaseFileName);
    }
    if (list && transactions) addBackup(folder, found);
    // The system lists a folder in no set order; sorted, the same tree gives the same list.
    std::sort(subfolders.begin(), subfolders.end());
    for (const fs::path& subfolder : subfolders) walk(subfolder, depth - 1, found);
}

}  // namespace

PlaceEnvironment currentPlaceEnvironment() {
    PlaceEnvironment environment;
    environment.home =
        environmentValue(kThisPlatform == BackupPlatform::Windows ? "USERPROFILE" : "HOME");
    environment.appData = environmentValue("APPDATA");
    environment.programFiles = environmentValue("ProgramFiles");
    environment.programFilesX86 = environmentValue("ProgramFiles(x86)");
    return environment;
}

std::vector<SearchPlace> usualBackupPlaces(BackupPlatform platform,
                                           const PlaceEnvironment& environment) {
    std::vector<SearchPlace> places;
    switch (platform) {
        case BackupPlatform::Windows:
            // <program>\<user>\Backup below each; below the roaming folder a program
            // may nest one folder more.
            places = {{environment.appData, 4},
                      {environment.programFiles, 3},
                      {environment.programFilesX86, 3}};
            break;
        case BackupPlatform::Mac:
            places = {{joined(environment.home, {"Documents", "Palm", "Users"}), 2}};
            break;
        case BackupPlatform::Linux:
            places = {{joined(environment.home, {".jpilot"}), 1}};
            break;
    }
    std::erase_if(places, [](const SearchPlace& place) { return place.folder.empty(); });
    return places;
}

std::vector<FoundBackup> findBackups(const std::vector<SearchPlace>& places) {
    std::vector<FoundBackup> found;
    for (const SearchPlace& place : places) {
        if (place.folder.empty()) continue;
        walk(filePath(place.folder), place.depth, found);
    }
    std::stable_sort(found.begin(), found.end(), [](const FoundBackup& a, const FoundBackup& b) {
        return a.newestChange() > b.newestChange();
    });
    return found;
}

std::string backupUserName(const std::string& folder) {
    fs::path path = filePath(folder).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    const std::string name = lowerCase(fileName(path.filename()));
    if (name != "backup" && name != "backups") return {};
    const fs::path parent = path.parent_path();
    if (parent == path || !parent.has_filename()) return {};
    if (lowerCase(fileName(parent.filename())) == ".jpilot") {
        const fs::path home = parent.parent_path();
        return home.has_filename() && home != parent ? fileName(home.filename()) : std::string();
    }
    return fileName(parent.filename());
}

}  // namespace zyn
