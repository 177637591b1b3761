// The floors of the end-to-end cases: programs that do only the file work an export
// or a listing cannot avoid, run as child processes beside zynexport.
//
//   zyn_floor read LIST TRANS              reads both files whole
//   zyn_floor write LIST TRANS LINES OUT   the same, then writes the lines of the
//                                          file LINES to OUT through one buffered
//                                          stream
//
// Both backup files are read with one read of their exact size each. The lines to write
// come from a file mapped read-only: from the page cache they cost next to nothing, so
// the floor stays the file work of the inputs and the output alone.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>

namespace {

struct WholeFile {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
};

bool readWhole(const char* path, WholeFile& file) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0;
    if (ok) {
        file.size = static_cast<std::size_t>(status.st_size);
        file.bytes.reset(new char[file.size]);
        std::size_t done = 0;
        while (ok && done < file.size) {
            const ssize_t got = ::read(fd, file.bytes.get() + done, file.size - done);
            ok = got > 0;
            if (ok) done += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    return ok;
}

// The file's bytes mapped read-only; empty when it cannot be mapped.
std::string_view mapWhole(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return {};
    struct stat status {};
    void* bytes = MAP_FAILED;
    if (::fstat(fd, &status) == 0 && status.st_size > 0)
        bytes = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE,
                       fd, 0);
    ::close(fd);
    if (bytes == MAP_FAILED) return {};
    return {static_cast<const char*>(bytes), static_cast<std::size_t>(status.st_size)};
}

// Calls `take` with each line of the text, its CR LF included.
template <typename Take>
void forEachLine(std::string_view text, Take take) {
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 2;
        take(text.substr(0, length));
        text.remove_prefix(length);
    }
}

bool writeLinesBuffered(std::string_view lines, const char* path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    forEachLine(lines, [&](std::string_view line) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    });
    out.close();
    return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    const bool writes = mode == "write";
    if (!(mode == "read" && argc == 4) && !(writes && argc == 6)) {
        std::fprintf(stderr, "usage: zyn_floor read LIST TRANS | write LIST TRANS LINES OUT\n");
        return 2;
    }
    WholeFile list;
    WholeFile transactions;
    if (!readWhole(argv[2], list) || !readWhole(argv[3], transactions)) return 1;
    if (!writes) return 0;
    const std::string_view lines = mapWhole(argv[4]);
    if (lines.empty()) return 1;
    return writeLinesBuffered(lines, argv[5]) ? 0 : 1;
}
