#include "export/replacing_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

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
    std::uint64_t mixed = (now + ++counter) * 0x9E3779B97F4A7C15ull;
    std::string name = "zynexport-";
    for (int digit = 0; digit < 8; ++digit, mixed >>= 4)
        name.push_back("0123456789abcdef"[mixed & 15]);
    name += ".tmp";
    return fileName(folder / filePath(name));
}

// The file a chain of symbolic links ends at, whether or not it exists: writing through
// a dangling link makes the file it names, as a shell's redirection does.
fs::path linkedFile(fs::path path) {
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) break;
        const fs::path next = fs::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

bool isPermissionError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

std::string systemErrorText(int error) {
    return std::generic_category().message(error);
}

void StdioFileBuf::noteError(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

StdioFileBuf::int_type StdioFileBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize StdioFileBuf::xsputn(const char* text, std::streamsize count) {
    if (file_ == nullptr || error_ != 0) return 0;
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

void ReplacingFile::discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    sink_.attach(nullptr);
    if (!temporary_.empty()) removeTemporaryFile(temporary_);
    temporary_.clear();
}

bool ReplacingFile::open(const std::string& target) {
    discard();
    reason_.clear();
    stream_.clear();
    target_ = target;

    std::error_code error;
    const fs::file_status status = fs::status(filePath(target), error);
    if (error && status.type() != fs::file_type::not_found) return fail(error.message());
    if (fs::is_directory(status))
        return fail(std::make_error_code(std::errc::is_a_directory).message());
    const bool exists = fs::exists(status);
    const bool inPlace = exists && !fs::is_regular_file(status);  // a device, a pipe, a socket

    if (inPlace) {
        errno = 0;
        file_ = std::fopen(target.c_str(), "wb");
        if (file_ == nullptr) return fail(systemErrorText(errno != 0 ? errno : EACCES));
    } else {
        if (exists) {
            // A file that may not be written is refused, not replaced behind its owner's
            // back; opening it for appending changes nothing.
            errno = 0;
            std::FILE* existing = std::fopen(target.c_str(), "ab");
            if (existing == nullptr) return fail(systemErrorText(errno != 0 ? errno : EACCES));
            std::fclose(existing);
        }
        const fs::path real = linkedFile(filePath(target));
        target_ = fileName(real);
        int createError = 0;
        for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
            temporary_ = temporaryName(real.parent_path());
            file_ = createTemporaryFile(temporary_, createError);
            if (createError != EEXIST) break;
        }
        if (file_ == nullptr) {
            temporary_.clear();  // nothing was made
            if (!isPermissionError(createError)) return fail(systemErrorText(createError));
            const std::string folder = fileName(real.parent_path());
            std::string reason = "cannot make a file in " +
                                 (folder.empty() ? std::string("the current folder")
                                                 : "the folder \"" + folder + "\"") +
                                 ": " + systemErrorText(createError);
            if (exists) reason += " (the file is replaced by a new one made beside it)";
            return fail(reason);
        }
        std::string reason;
        if (exists && !keepOwnerAndMode(file_, target_, reason)) return fail(reason);
    }
    // The line-end converter collects the bytes already; every piece is one write.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    sink_.attach(file_);
    return true;
}

bool ReplacingFile::commit() {
    if (file_ == nullptr) {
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
    if (!written || !closed) return fail(systemErrorText(sink_.error()));

    if (!temporary_.empty()) {
        std::string reason;
        if (!moveTemporaryFileOver(temporary_, target_, reason)) return fail(reason);
        temporary_.clear();
    }
    return true;
}

}  // namespace zyn
