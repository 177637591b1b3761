#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "export/crlf_stream.h"

namespace zyn {

// A stream buffer writing straight to a C file; it keeps the system's error number of
// the first write that failed, so that the failure can be told with its reason.
class StdioFileBuf : public std::streambuf {
  public:
    explicit StdioFileBuf(std::FILE* file = nullptr) : file_(file) {}
    void attach(std::FILE* file) { file_ = file; }
    // The error number of the first failed write or flush; 0 while none failed.
    int error() const { return error_; }
    void noteError(int error);

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    std::FILE* file_;
    int error_ = 0;
};

// What an output's name leads to, as ReplacingFile::open takes it.
enum class OutputPlace {
    Descriptor,      // a name for an open descriptor (/dev/stdout, /dev/fd/3): written there
    Device,          // a device name whatever the folder (Windows' NUL, CON): written there
    Unknown,         // the system cannot tell (no search permission): refused with its reason
    Folder,          // refused
    Socket,          // an existing socket: whoever listens there reads the export
    StandardOutput,  // where standard output goes: appended to, as the shell's redirection asks
    Stream,          // an existing device or pipe: written in place
    ExistingFile,    // replaced when the new content is complete
    NewFile,         // made when the content is complete
};

// Where an output of the name goes; error holds the system's reason for Unknown.
OutputPlace outputPlace(const std::string& target, std::error_code& error);

// True for the names that are written, or refused, as named: everything but a
// regular file (the extension rule of fixOutputFileName is for files alone).
bool keepsItsName(const std::string& target);

// An export file that replaces its target only when it is complete. The bytes go
// to a new file beside the target (same folder, so the move is one step) with every
// line feed written as CR LF; commit() moves it over the target. Until then, and
// whenever a step fails, a file of the target's name stays exactly as it was.
// A target reached through a symbolic link is the file the link points to, made when
// it does not exist yet. A target that is no regular file (a device, a pipe) is written
// in place, as a stream, and so is a name for an open descriptor (`/dev/stdout`,
// `/dev/fd/3`): where the descriptor leads, as the shell opened it. The new file is removed
// whenever the export is abandoned, also when a signal ends the program
// (removeTemporaryFilesOnSignals).
class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile();  // removes a temporary file that was not committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Prepares the writing (once per object); false, with the reason, when the target is a folder
    // or an existing file that may not be written, or when no new file can be made beside it.
    bool open(const std::string& target);
    // Prepares a new empty file beside the target, as open() does, for a library that
    // writes a file by its name (SQLite): temporaryPath() names it, the library closes
    // it, and commit() (or finish() and moveIntoPlace()) moves it over the target. A
    // target that would be written in place (a device, a pipe, standard output) is
    // refused.
    bool openForWriterByName(const std::string& target);
    const std::string& temporaryPath() const { return temporary_; }
    bool isOpen() const { return file_ != nullptr; }
    // The target is written as it goes (a device, a pipe), not replaced when complete.
    bool writesInPlace() const { return isOpen() && temporary_.empty(); }
    std::ostream& stream() { return stream_; }
    // Flushes and closes the new file and moves it over the target; false, with the
    // reason, when any step failed. The new file is then removed.
    bool commit() { return finish() && moveIntoPlace(); }
    // The two halves of commit(), for a run that moves several files into place at once:
    // finish() flushes and closes, moveIntoPlace() then moves the complete file.
    bool finish();
    bool moveIntoPlace();
    // The system's reason for the last failure ("No space left on device").
    const std::string& reason() const { return reason_; }
    // Written in place, the target's reader left before the end (a broken pipe).
    bool readerLeft() const { return readerLeft_; }
    // What of the old file the new one could not keep, one sentence each.
    const std::vector<std::string>& notes() const { return notes_; }

  private:
    bool openAs(const std::string& target, bool byName);
    bool fail(const std::string& reason);
    void discard();

    std::string target_;
    std::string temporary_;  // empty when the target is written in place
    bool replaces_ = false;  // a file of the target's name exists
    bool finished_ = false;
    bool byName_ = false;  // written by a library through temporary_
    bool readerLeft_ = false;
    std::vector<std::string> notes_;
    std::FILE* file_ = nullptr;
    std::string reason_;
    StdioFileBuf sink_;
    CrlfStreamBuf crlf_{&sink_};
    std::ostream stream_{&crlf_};
};

// The system's text for an error number, such as "Permission denied".
std::string systemErrorText(int error);

}  // namespace zyn
