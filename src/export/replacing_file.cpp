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

// A name beside the target that no file has yet.
std::string freeTemporaryName(const std::string& target) {
    static std::uint64_t counter = 0;
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t mixed = (now + ++counter) * 0x9E3779B97F4A7C15ull;
        std::string name = target + ".";
        for (int digit = 0; digit < 8; ++digit, mixed >>= 4)
            name.push_back("0123456789abcdef"[mixed & 15]);
        name += ".tmp";
        std::error_code error;
        if (!fs::exists(fs::symlink_status(filePath(name), error))) return name;
    }
    return {};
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
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}

bool ReplacingFile::open(const std::string& target) {
    discard();
    reason_.clear();
    stream_.clear();
    target_ = target;

    const fs::path path = filePath(target);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error && status.type() != fs::file_type::not_found) return fail(error.message());

    bool inPlace = false;
    if (fs::is_directory(status)) {
        return fail(std::make_error_code(std::errc::is_a_directory).message());
    } else if (fs::is_regular_file(status)) {
        // A file that may not be written is refused, not replaced behind its owner's
        // back; opening it for appending changes nothing.
        errno = 0;
        std::FILE* existing = std::fopen(target.c_str(), "ab");
        if (existing == nullptr) return fail(systemErrorText(errno != 0 ? errno : EACCES));
        std::fclose(existing);
        if (fs::is_symlink(fs::symlink_status(path, error))) {
            const fs::path real = fs::canonical(path, error);
            if (error) return fail(error.message());
            target_ = fileName(real);
        }
    } else if (fs::exists(status)) {
        inPlace = true;  // a device or a pipe
    }

    const std::string& written = inPlace ? target_ : (temporary_ = freeTemporaryName(target_));
    if (written.empty()) return fail(std::make_error_code(std::errc::file_exists).message());
    errno = 0;
    file_ = std::fopen(written.c_str(), "wb");
    if (file_ == nullptr) {
        temporary_.clear();  // nothing was made
        return fail(systemErrorText(errno != 0 ? errno : EACCES));
    }
    // The line-end converter collects the bytes already; every piece is one write.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    sink_.attach(file_);
    if (!inPlace && fs::is_regular_file(status)) {
        // The new file keeps the permission bits of the one it replaces.
        fs::permissions(filePath(temporary_), status.permissions(), error);
    }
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
        if (!moveFileOver(temporary_, target_, reason)) return fail(reason);
        temporary_.clear();
    }
    return true;
}

}  // namespace zyn
