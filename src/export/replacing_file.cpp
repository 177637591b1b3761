/*
 * Sorts an output name by what it leads to, then opens it for writing in place or through a
 * temporary file beside the target. Bytes pass from the stream through the line-end converter into
 * the C file, where the first error is kept. The order is open, write, finish, move: finishing
 * closes the file and settles whether all was written, and only then may the move replace the
 * target. A failure on the way goes through one routine that stores the reason and removes the
 * temporary file.
 */
#include "export/replacing_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "export/file_roles.h"
#include "export/platform_files.h"

namespace zyn {

namespace fs = std::filesystem;

namespace {

// The temporary file's name: the same length whatever the target's, so that every name
// the system accepts can be replaced, and telling what it is should one be left behind.
std::string temporaryName(const fs::path& folder) {
    static std::uint64_t counter = 0;
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The counter separates names made within one clock tick. Only the low 32 bits reach the name,
    // and multiplying by an odd number keeps different low halves different.
    std::uint64_t mixed = (now + ++counter) * 0x9E3779B97F4A7C15ull;
    std::string name = "zynexport-";
    for (int digit = 0; digit < 8; ++digit, mixed >>= 4)
        name.push_back("0123456789abcdef"[mixed & 15]);
    name += ".tmp";
    return fileName(folder / filePath(name));
}

bool isPermissionError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

std::string systemErrorText(int error) {
    return std::generic_category().message(error);
}

// The first error stays, since later ones are often only its consequences. EIO stands in when the
// system gave no number, so that a failure never looks like 0.
void StdioFileBuf::noteError(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

StdioFileBuf::int_type StdioFileBuf::overflow(int_type ch) {
    // An end-of-file argument carries no character to write, and any value other than end-of-file
    // reports success.
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize StdioFileBuf::xsputn(const char* text, std::streamsize count) {
    // After one failure nothing more is written, so the output never continues behind a gap.
    if (file_ == nullptr || error_ != 0) return 0;
    // A short write need not set errno; clearing it keeps an older, unrelated number from being
    // reported.
    errno = 0;
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), file_);
    if (written != static_cast<std::size_t>(count)) noteError(errno);
    return static_cast<std::streamsize>(written);
}

int StdioFileBuf::sync() {
    if (file_ == nullptr || error_ != 0) return -1;
    errno = 0;
    if (std::fflush(file_) == 0) return 0;
    noteError(errno);
    return -1;
}

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::fail(const std::string& reason) {
    reason_ = reason;
    discard();
    return false;
}

// Closes before removing, because Windows does not normally delete an open file. Each member is
// reset, so a second call finds nothing to do, and the detached sink refuses further writes.
void ReplacingFile::discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    sink_.attach(nullptr);
    if (!temporary_.empty()) removeTemporaryFile(temporary_);
    temporary_.clear();
}

namespace {

// The number indexes a table of three names, so it must be 0, 1 or 2.
std::string closedDescriptorText(int descriptor) {
    static const char* const names[] = {"standard input", "standard output", "standard error"};
    return std::string(names[descriptor]) + " is closed";
}

}  // namespace

OutputPlace outputPlace(const std::string& target, std::error_code& error) {
    error.clear();
    if (descriptorNamed(target)) return OutputPlace::Descriptor;
    if (isDeviceName(target)) return OutputPlace::Device;
    const fs::file_status status = fs::status(filePath(target), error);
    // A missing file can also set the error, but that only means the file is still to be made.
    if (error && status.type() != fs::file_type::not_found) return OutputPlace::Unknown;
    error.clear();
    if (fs::is_directory(status)) return OutputPlace::Folder;
    if (!fs::exists(status)) return OutputPlace::NewFile;
    if (fs::is_socket(status)) return OutputPlace::Socket;
    // Must come before the regular file test: standard output redirected to a file is a regular
    // file too, and would otherwise be replaced instead of appended to.
    if (isStandardOutput(target)) return OutputPlace::StandardOutput;
    if (!fs::is_regular_file(status)) return OutputPlace::Stream;
    return OutputPlace::ExistingFile;
}

// An unknown place answers false, just as an existing or a new file does.
bool keepsItsName(const std::string& target) {
    std::error_code error;
    const OutputPlace place = outputPlace(target, error);
    return place != OutputPlace::ExistingFile && place != OutputPlace::NewFile &&
           place != OutputPlace::Unknown;
}

bool ReplacingFile::open(const std::string& target) {
    return openAs(target, false);
}

bool ReplacingFile::openForWriterByName(const std::string& target) {
    return openAs(target, true);
}

// Leaves one of three states: writing in place (file_ set, temporary_ empty), writing to a
// temporary file (both set), or a temporary file for a library (only temporary_ set). The other
// methods tell the cases apart by these two members. The sink's error number is not reset here, so
// an object whose writing failed cannot write again.
bool ReplacingFile::openAs(const std::string& target, bool byName) {
    discard();
    byName_ = byName;
    reason_.clear();
    notes_.clear();
    stream_.clear();
    finished_ = false;
    readerLeft_ = false;
    replaces_ = false;
    target_ = target;

    std::error_code error;
    const OutputPlace place = outputPlace(target, error);
    // A library that writes its file by name needs a file of its own to write.
    const bool inPlace = place == OutputPlace::Descriptor || place == OutputPlace::Device ||
                         place == OutputPlace::Socket || place == OutputPlace::StandardOutput ||
                         place == OutputPlace::Stream;
    if (byName && inPlace)
        return fail("a file of its own is needed, not a device, a pipe or standard output");
    if (place == OutputPlace::Descriptor) {
        // Written where the descriptor leads; one closed at start leads nowhere.
        const int descriptor = *descriptorNamed(target);
        if (standardDescriptorClosed(descriptor)) return fail(closedDescriptorText(descriptor));
        int openError = 0;
        file_ = openDescriptorCopy(descriptor, openError);
        if (file_ == nullptr) return fail(systemErrorText(openError));
        std::setvbuf(file_, nullptr, _IONBF, 0);
        sink_.attach(file_);
        return true;
    }

    if (place == OutputPlace::Device) {  // Windows' NUL, CON…: the device, whatever the folder
        errno = 0;
        file_ = std::fopen(target.c_str(), "wb");
        if (file_ == nullptr) return fail(systemErrorText(errno != 0 ? errno : EACCES));
        std::setvbuf(file_, nullptr, _IONBF, 0);
        sink_.attach(file_);
        return true;
    }

    if (place == OutputPlace::Unknown) return fail(error.message());
    if (place == OutputPlace::Folder)
        return fail(std::make_error_code(std::errc::is_a_directory).message());
    // Unknown places and folders have been refused above, so whatever is not new does exist.
    const bool exists = place != OutputPlace::NewFile;

    if (place == OutputPlace::Socket) {  // whoever listens there reads the export
        int socketError = 0;
        file_ = openSocket(target, socketError);
        if (file_ == nullptr) return fail(systemErrorText(socketError));
    } else if (place == OutputPlace::StandardOutput || place == OutputPlace::Stream) {
        // A device, a pipe; the file standard output goes to is written after what it
        // holds, not replaced behind the shell's redirection.
        errno = 0;
        file_ = std::fopen(target.c_str(), place == OutputPlace::StandardOutput ? "ab" : "wb");
        if (file_ == nullptr) return fail(systemErrorText(errno != 0 ? errno : EACCES));
    } else {
        if (exists) {
            // A file that may not be written is refused, not replaced behind its owner's back.
            if (const int refusal = replacingRefusal(target)) return fail(systemErrorText(refusal));
        }
        // With the link resolved first, the temporary file lies beside the real file and the move
        // replaces that file, not the link.
        const fs::path real = filePath(linkedFile(target));
        target_ = fileName(real);
        replaces_ = exists;
        const std::string folder = fileName(real.parent_path());
        const std::string folderText =
            folder.empty() ? std::string("the current folder") : "the folder \"" + folder + "\"";
        if (const std::optional<std::string> refusal = folderRefusesMoves(folder))
            return fail("cannot make the file in " + folderText + ": " + *refusal);
        int createError = 0;
        // Another name is tried only when the last one was taken; any other error would come back
        // with every name.
        for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
            temporary_ = temporaryName(real.parent_path());
            file_ = createTemporaryFile(temporary_, createError);
            if (createError != EEXIST) break;
        }
        if (file_ == nullptr) {
            // The name may belong to a file somebody else made, and fail() would remove it if it
            // were still set.
            temporary_.clear();  // nothing was made
            if (!isPermissionError(createError)) return fail(systemErrorText(createError));
            std::string reason =
                "cannot make a file in " + folderText + ": " + systemErrorText(createError);
            if (exists) reason += " (the file is replaced by a new one made beside it)";
            return fail(reason);
        }
        std::string reason;
        if (!giveNewFileItsMode(file_, target_, exists, reason, notes_)) return fail(reason);
        if (byName) {
            // The library opens the file by its name; an empty file is a new database.
            errno = 0;
            const bool closed = std::fclose(file_) == 0;
            // Reset before the result is looked at: fclose ends the stream even when it fails, and
            // discard() must not close it again.
            file_ = nullptr;
            if (!closed) return fail(systemErrorText(errno != 0 ? errno : EIO));
            return true;
        }
    }
    // The line-end converter collects the bytes already; every piece is one write.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    sink_.attach(file_);
    return true;
}

// For a library's file there is nothing to flush. Otherwise the result counts as complete only if
// the writes, the flush and the close all succeeded, since a full disk may first show at the
// close.
bool ReplacingFile::finish() {
    if (byName_ && !temporary_.empty()) {  // the library closed the file it wrote
        finished_ = true;
        return true;
    }
    if (file_ == nullptr) {
        // A reason left by a failed open is kept; EBADF covers an object that was never opened.
        if (reason_.empty()) reason_ = systemErrorText(EBADF);
        return false;
    }
    stream_.flush();
    const bool written = !stream_.fail() && sink_.error() == 0;
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    if (!closed) sink_.noteError(errno);
    file_ = nullptr;
    sink_.attach(nullptr);
    // Has to be set before fail(), which empties temporary_ and would make each output look as if
    // it were written in place.
    readerLeft_ = temporary_.empty() && sink_.error() == EPIPE;
    if (!written || !closed) return fail(systemErrorText(sink_.error()));
    finished_ = true;
    return true;
}

// Works once after each successful finish(). Written in place, there is nothing to move and the
// call just succeeds.
bool ReplacingFile::moveIntoPlace() {
    if (!finished_) return false;
    finished_ = false;
    if (!temporary_.empty()) {
        std::string reason;
        if (!moveTemporaryFileOver(temporary_, target_, reason))
            return fail((replaces_ ? "the file cannot be replaced: "
                                   : "the new file cannot be moved into place: ") +
                        reason);
        temporary_.clear();
    }
    return true;
}

}  // namespace zyn
