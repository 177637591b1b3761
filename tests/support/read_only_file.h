#pragma once

#include <filesystem>

namespace zyn::test {

// Makes an existing file read-only for the life of the object, so that opening it for
// writing fails; a folder made read-only takes no new files. Where file permissions do not bind the
// process (an administrator account) the file is made immutable instead, when the system allows
// that.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(std::filesystem::path path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False when the file could still be opened for writing.
    bool effective() const { return effective_; }

  private:
    std::filesystem::path path_;
    bool immutable_ = false;
    bool effective_ = false;
};

}  // namespace zyn::test
