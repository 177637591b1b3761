/*
 * Takes write access away in up to two stages and judges the effect by trying to write. The
 * constructor removes the write permissions, sets the Linux immutable flag only if writing still
 * works, and then tries once more to learn what effective() reports. The destructor undoes the
 * stages in reverse order.
 */
#include "support/read_only_file.h"

#include <cstdio>
#include <system_error>
#include <utility>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace zyn::test {
namespace {

namespace fs = std::filesystem;

// Opening for appending changes nothing, and fails where writing is refused; a folder
// is writable when a file can be made in it.
bool writable(const fs::path& path) {
    if (fs::is_directory(path)) {
        const fs::path probe = path / "probe.tmp";
        std::FILE* file = std::fopen(probe.string().c_str(), "wb");
        if (file == nullptr) return false;
        std::fclose(file);
        std::error_code ignored;
        fs::remove(probe, ignored);
        return true;
    }
    std::FILE* file = std::fopen(path.string().c_str(), "ab");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

#ifdef __linux__
bool setImmutable(const fs::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first, so that the file's other flags survive the write.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
#else
bool setImmutable(const fs::path&, bool) {
    return false;
}
#endif

}  // namespace

ReadOnlyFile::ReadOnlyFile(fs::path path) : path_(std::move(path)) {
    std::error_code ignored;
    fs::permissions(path_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ignored);
    if (writable(path_)) immutable_ = setImmutable(path_, true);
    effective_ = !writable(path_);
}

ReadOnlyFile::~ReadOnlyFile() {
    // The flag has to go first, because Linux refuses permission changes on an immutable file. It
    // is cleared only if this object set it.
    if (immutable_) setImmutable(path_, false);
    std::error_code ignored;
    // The error_code overload reports a failure without throwing, which matters in a destructor.
    fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ignored);
}

}  // namespace zyn::test
