#pragma once

// The few file operations whose system calls differ between Windows and the rest; each
// platform has its own file of them, chosen by the build. File names are narrow texts
// as the C runtime's fopen reads them: the ANSI code page on Windows, bytes elsewhere.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zyn {

// Whether the system's file names ignore letter case (Windows).
bool fileNamesIgnoreCase();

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
    // The system told the file but not its volume (Wine, for a standard handle the shell
    // opened): the file numbers alone are compared.
    bool volumeUnknown = false;
    bool operator==(const FileIdentity& other) const {
        return index == other.index &&
               (volume == other.volume || volumeUnknown || other.volumeUnknown);
    }
};
// Nothing when the name leads to nothing that can be asked.
std::optional<FileIdentity> fileIdentity(const std::string& name);
// What standard output leads to; nothing when it cannot be asked (a console).
std::optional<FileIdentity> standardOutputIdentity();

// A name of one of Windows' devices (NUL, CON, COM1, LPT1…, in any folder, with any
// extension), which is written as that device; never on other systems.
bool isDeviceName(const std::string& name);

// The open descriptor a name stands for (`/dev/stdout`, `/dev/fd/3`, `/proc/self/fd/2`,
// or a link to one of them); nothing for any other name, and always on Windows.
std::optional<int> descriptorNamed(const std::string& name);
// Standard input, output or error (0, 1, 2) was closed when the program started and is
// open on the null device only so that no file takes its place.
void noteStandardDescriptorClosed(int descriptor);
bool standardDescriptorClosed(int descriptor);
// Opens a copy of an open descriptor for writing where it leads, at its place and in
// its mode (appending when the shell's redirection appends); null with the error number.
std::FILE* openDescriptorCopy(int descriptor, int& error);

// Connects to the socket of that name (a local one) for writing a stream to whoever
// listens there; null with the error number.
std::FILE* openSocket(const std::string& name, int& error);

// Why an existing file may not be replaced, as an error number (EACCES for a file that
// may not be written, or one with Windows' read-only attribute); 0 when it may.
int replacingRefusal(const std::string& name);

// Makes a new file of that name for writing bytes, only when no file has the name yet,
// readable and writable by its owner alone until its mode is given (giveNewFileItsMode);
// null with the system's error number otherwise. Until it is moved or removed below,
// the file is removed when a signal ends the program (see removeTemporaryFilesOnSignals).
std::FILE* createTemporaryFile(const std::string& name, int& error);
// Moves a temporary file (closed) over `to`, replacing a file of that name in one step.
// False with the system's reason when the move is refused; the temporary file stays.
bool moveTemporaryFileOver(const std::string& temporary, const std::string& to,
                           std::string& reason);
// Removes a temporary file (closed) that will not be used.
void removeTemporaryFile(const std::string& temporary);

// Why no file made in the folder could be moved into place there (a folder that takes
// new names but lets none go, as an append-only one); nothing when moving may work.
std::optional<std::string> folderRefusesMoves(const std::string& folder);

// Gives the new file the permission bits of the file it replaces, and its owner and
// group where the program may set them; a file that replaces none gets the bits any new
// file gets. False with the reason when the permission bits cannot be given: the new
// file would then be readable by others than the old one. `notes` gets what of the old
// file could not be kept (a set-ID bit), one sentence each.
bool giveNewFileItsMode(std::FILE* file, const std::string& replaced, bool replaces,
                        std::string& reason, std::vector<std::string>& notes);

// From now on, every signal that ends a program and can be caught (an interrupt, a
// termination request, a hang-up, a quit, the timers and the user signals) removes the
// temporary files that exist, then ends the program as that signal does. Once per program.
void removeTemporaryFilesOnSignals();

// While one lives, those signals are held back: the temporary files of a run are moved
// into place together, so that an ended run leaves every old file or every new one.
class RemovingSignalsHeld {
  public:
    RemovingSignalsHeld();
    ~RemovingSignalsHeld();
    RemovingSignalsHeld(const RemovingSignalsHeld&) = delete;
    RemovingSignalsHeld& operator=(const RemovingSignalsHeld&) = delete;
};

}  // namespace zyn
