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
    if (kFileNamesIgnoreCase) {
        for (auto& ch : text)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<fs::path::value_type>(ch - 'A' + 'a');
    }
    return text;
}

}  // namespace

bool isSameFile(const std::string& first, const std::string& second) {
    const std::optional<FileIdentity> firstIdentity = fileIdentity(first);
    const std::optional<FileIdentity> secondIdentity = fileIdentity(second);
    if (firstIdentity && secondIdentity) return *firstIdentity == *secondIdentity;
    return comparableName(first) == comparableName(second);
}

bool isStandardOutput(const std::string& name) {
    const std::optional<FileIdentity> output = standardOutputIdentity();
    return output && fileIdentity(name) == output;
}

bool namesAFolder(const std::string& name) {
    const fs::path path = filePath(name);
    std::error_code error;
    return !path.has_filename() || fs::is_directory(fs::status(path, error));
}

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
