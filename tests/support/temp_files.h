#pragma once

// Files and folders in the system's temporary folder that remove themselves.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/pdb_builder.h"

namespace zyn::test {

// A fresh, empty folder with a name no other test process uses; removed with its
// content on destruction.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder's path with a trailing separator, as a backup folder is kept.
    std::string withSeparator() const;
    // The full path of a file in the folder.
    std::string file(std::string_view fileName) const;
    // Writes a file into the folder and returns its full path.
    std::string write(std::string_view fileName, const Bytes& bytes) const;

  private:
    std::filesystem::path path_;
};

// One file with the given bytes, in a folder of its own.
class TempFile {
  public:
    explicit TempFile(const Bytes& bytes, std::string_view fileName = "test.pdb");
    const std::string& path() const { return path_; }

  private:
    TempFolder folder_;
    std::string path_;
};

// Writes the bytes or the text to a file, replacing it; false when that fails.
bool writeFile(const std::filesystem::path& path, const Bytes& bytes);
bool writeFile(const std::filesystem::path& path, std::string_view text);
// The whole content of a file, as bytes or as text; empty when it cannot be read.
Bytes readFile(const std::filesystem::path& path);
std::string readFileText(const std::filesystem::path& path);

// A path inside the source tree, found through the ZYN_SOURCE_DIR environment
// variable that ctest sets; empty when it is not set.
std::filesystem::path sourceTreePath(std::string_view relative);

}  // namespace zyn::test
