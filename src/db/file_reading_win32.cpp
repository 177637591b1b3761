#include <cerrno>
#include <filesystem>
#include <fstream>

#include "db/file_reading.h"

namespace zyn {

WholeFile readWholeFile(const std::string& path, std::size_t maximum) {
    WholeFile file;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        file.status = LoadStatus::NotRegularFile;
        return file;
    }
    errno = 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        file.systemError = errno;
        return file;
    }
    // One read into memory of the file's exact size: no growth, no copy.
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    stream.seekg(0);
    if (!stream || end < 0) {
        file.systemError = errno;
        return file;
    }
    if (static_cast<std::uintmax_t>(end) > maximum) {
        file.status = LoadStatus::TooLarge;
        return file;
    }
    file.content.reset(new unsigned char[static_cast<std::size_t>(end)]);
    stream.read(reinterpret_cast<char*>(file.content.get()), end);
    // A read error (a folder opened as a file, for instance) means the file is unreadable.
    if (stream.bad()) {
        file.systemError = errno;
        file.content.reset();
        return file;
    }
    // A file that shrank meanwhile gives what it still holds.
    file.status = LoadStatus::Loaded;
    file.size = static_cast<std::size_t>(stream.gcount());
    return file;
}

}  // namespace zyn
