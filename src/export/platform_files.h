#pragma once

// The few file operations whose system calls differ between Windows and the rest; each
// platform has its own file of them, chosen by the build. File names are narrow texts
// as the C runtime's fopen reads them: the ANSI code page on Windows, bytes elsewhere.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace zyn {

// Whether the system's file names ignore letter case (Windows).
extern const bool kFileNamesIgnoreCase;

// The name as a path for the standard file functions, read as fopen reads it.
std::filesystem::path filePath(const std::string& name);
// The path back as a name fopen takes.
std::string fileName(const std::filesystem::path& path);

// What a name leads to once every link is followed: the device and file number of a
// file, a device or a pipe (on Windows the volume serial number and the file index), so
// that two spellings of one object, on any drive letter, compare equal.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Nothing when the name leads to nothing that can be asked.
std::optional<FileIdentity> fileIdentity(const std::string& name);
// What standard output leads to; nothing when it cannot be asked (a console).
std::optional<FileIdentity> standardOutputIdentity();

// Makes a new file of that name for writing bytes, only when no file has the name yet;
// null with the system's error number otherwise. Until it is moved or removed below,
// the file is removed when a signal ends the program (see removeTemporaryFilesOnSignals).
std::FILE* createTemporaryFile(const std::string& name, int& error);
// Moves a temporary file (closed) over `to`, replacing a file of that name in one step.
// False with the system's reason when the move is refused; the temporary file stays.
bool moveTemporaryFileOver(const std::string& temporary, const std::string& to,
                           std::string& reason);
// Removes a temporary file (closed) that will not be used.
void removeTemporaryFile(const std::string& temporary);

// Gives the new file the permission bits of the file it replaces, and its owner and
// group where the program may set them. False with the reason when the permission bits
// cannot be given: the new file would then be readable by others than the old one.
bool keepOwnerAndMode(std::FILE* file, const std::string& replaced, std::string& reason);

// From now on, an interrupt, a termination request or a hang-up removes the temporary
// files that exist, then ends the program as that signal does. Once per program.
void removeTemporaryFilesOnSignals();

}  // namespace zyn
