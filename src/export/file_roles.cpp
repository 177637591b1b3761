/*
 * Tells whether two file names lead to the same place, so that an export does not write over its
 * own backup files or write two outputs to one file. Names are compared by the identity of what
 * they lead to, and by their resolved text only when an identity cannot be had. The same
 * identities tell whether a name is where standard output goes.
 */
#include "export/file_roles.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "db/backup_folder.h"
#include "export/platform_files.h"

namespace zyn {

namespace fs = std::filesystem;

namespace {

// The name made absolute, its links and dot entries resolved as far as the path exists.
fs::path::string_type comparableName(const std::string& name) {
    std::error_code error;
    fs::path path = fs::absolute(filePath(name), error);
    if (error) path = filePath(name);
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error) resolved = path.lexically_normal();
    fs::path::string_type text = resolved.native();
    if (fileNamesIgnoreCase()) {
        // Only the letters A to Z are folded; other letters keep their case and compare as
        // different.
        for (auto& ch : text)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<fs::path::value_type>(ch - 'A' + 'a');
    }
    return text;
}

// Where a name leads: the object it names when there is one; otherwise the folder the
// file would be made in, with the file's name there.
struct Destination {
    // For a file yet to be made this is its folder's identity. The name beside it keeps the folder
    // itself and a new file in it apart.
    FileIdentity object;
    fs::path::string_type nameInFolder;  // empty for an existing object
    bool operator==(const Destination&) const = default;
};

std::optional<Destination> destinationOf(const std::string& name) {
    if (const std::optional<FileIdentity> identity = fileIdentity(name))
        return Destination{*identity, {}};
    // A link whose target does not exist yet is followed, as the file would be made at the target.
    const fs::path real = filePath(linkedFile(name));
    if (!real.has_filename()) return std::nullopt;
    // A bare "out.csv" has no parent path and lies in the current folder, so it matches
    // "./out.csv".
    const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
    const std::optional<FileIdentity> folderIdentity = fileIdentity(fileName(folder));
    if (!folderIdentity) return std::nullopt;
    fs::path::string_type text = real.filename().native();
    if (fileNamesIgnoreCase()) {
        for (auto& ch : text)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<fs::path::value_type>(ch - 'A' + 'a');
    }
    return Destination{*folderIdentity, text};
}

}  // namespace

std::string linkedFile(const std::string& name) {
    fs::path path = filePath(name);
    // The limit ends a ring of links, which would otherwise loop forever.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) break;
        const fs::path next = fs::read_symlink(path, error);
        if (error) break;
        // A relative target counts from the folder of the link, not from the current one.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return fileName(path);
}

bool isSameFile(const std::string& first, const std::string& second) {
    const std::optional<Destination> firstPlace = destinationOf(first);
    const std::optional<Destination> secondPlace = destinationOf(second);
    if (firstPlace && secondPlace) return *firstPlace == *secondPlace;
    return comparableName(first) == comparableName(second);
}

std::optional<std::string> backupFileAtStandardOutput(const std::string& backupFolder) {
    for (const std::string_view name : {kListDatabaseFileName, kTransactionDatabaseFileName}) {
        const std::string path = backupFilePath(backupFolder, name);
        if (isStandardOutput(path)) return path;
    }
    return std::nullopt;
}

bool isStandardOutput(const std::string& name) {
    const std::optional<FileIdentity> output = standardOutputIdentity();
    // Without the first test, an unknown output and a name without identity would both be empty
    // and compare equal.
    return output && fileIdentity(name) == output;
}

bool namesAFolder(const std::string& name) {
    const fs::path path = filePath(name);
    std::error_code error;
    // A name such as "out/" has no file name and counts as a folder even when nothing exists
    // there.
    return !path.has_filename() || fs::is_directory(fs::status(path, error));
}

// Reports the first conflict only, by index into the outputs, with backup files checked before
// earlier outputs. Empty names are skipped but keep their index: "a.csv", "", "a.csv" gives output
// 2 against 0.
std::optional<FileRoleConflict> findFileRoleConflict(const std::vector<std::string>& outputs,
                                                     const std::string& backupFolder) {
    const std::string backupFiles[] = {backupFilePath(backupFolder, kListDatabaseFileName),
                                       backupFilePath(backupFolder, kTransactionDatabaseFileName)};
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].empty()) continue;
        for (const std::string& backupFile : backupFiles) {
            if (isSameFile(outputs[i], backupFile)) return FileRoleConflict{i, {}, backupFile};
        }
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            if (!outputs[earlier].empty() && isSameFile(outputs[i], outputs[earlier]))
                return FileRoleConflict{i, earlier, {}};
        }
    }
    return std::nullopt;
}

}  // namespace zyn
