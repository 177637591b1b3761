#pragma once

// One file, one role: an export never writes over a backup database, and two outputs
// of one export never name the same file.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zyn {

// The file a chain of symbolic links ends at, whether or not it exists: writing through
// a dangling link makes the file it names, as a shell's redirection does.
std::string linkedFile(const std::string& name);

// True when both names lead to one object: the same existing file, device or pipe
// (symbolic and hard links, bind mounts and other drive letters included), or, for
// names not there yet, the same name in one folder once every link is followed (the
// folder compared by identity, the name ignoring letter case where the system's names
// ignore it): the file the first output would make is the one the second would replace.
bool isSameFile(const std::string& first, const std::string& second);

// True when the name leads to what standard output is now (a redirection's file, a
// terminal, a pipe).
bool isStandardOutput(const std::string& name);

// The backup database that standard output leads to (`--list >> backup/ZYNListDB.pdb`);
// nothing when it leads to neither.
std::optional<std::string> backupFileAtStandardOutput(const std::string& backupFolder);

// Whether the name is a folder's: an existing folder, or a name ending in a separator.
// An output is a file, never a folder.
bool namesAFolder(const std::string& name);

struct FileRoleConflict {
    std::size_t output = 0;  // the output at fault, by its position in the list given
    // The other output's position, or nothing when the output is a backup database.
    std::optional<std::size_t> otherOutput;
    std::string backupFile;  // the backup database's path when otherOutput is empty
};

// The first output that is a backup database of the folder or the same file as an
// earlier output; nothing when every output has a file of its own. Empty names (outputs
// not requested) are passed over.
std::optional<FileRoleConflict> findFileRoleConflict(const std::vector<std::string>& outputs,
                                                     const std::string& backupFolder);

}  // namespace zyn
