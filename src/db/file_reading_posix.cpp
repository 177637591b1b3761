#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "db/file_reading.h"
#include "db/large_room.h"

namespace zyn {

WholeFile readWholeFile(const std::string& path, std::size_t maximum) {
    WholeFile file;
    // Opened without waiting, so that a pipe put in the file's place cannot hold the
    // program; what was opened is then asked what it is.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        file.systemError = errno;
        return file;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        file.systemError = errno;
    } else if (!S_ISREG(status.st_mode)) {
        file.status = LoadStatus::NotRegularFile;
    } else if (static_cast<std::uintmax_t>(status.st_size) > maximum) {
        file.status = LoadStatus::TooLarge;
    } else {
        // One read into room for the file's size: no growth, no copy. A file that
        // shrank meanwhile gives what it still holds.
        const auto size = static_cast<std::size_t>(status.st_size);
        file.content = largeRoom(size);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t read = ::read(descriptor, file.content.get() + done, size - done);
            if (read < 0 && errno == EINTR) continue;
            if (read < 0) {
                file.systemError = errno;
                break;
            }
            if (read == 0) break;
            done += static_cast<std::size_t>(read);
        }
        if (file.systemError == 0) {
            file.status = LoadStatus::Loaded;
            file.size = done;
        }
    }
    ::close(descriptor);
    return file;
}

}  // namespace zyn
