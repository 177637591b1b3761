#pragma once

// Reading a whole database file into memory: the one place where the system is asked
// for the file's bytes, so that each platform opens it in its own careful way.

#include <cstddef>
#include <memory>
#include <string>

#include "db/load_result.h"

namespace zyn {

struct WholeFile {
    LoadStatus status = LoadStatus::CannotRead;
    int systemError = 0;  // for CannotRead: the system's error number, when it gave one
    std::shared_ptr<unsigned char[]> content;
    std::size_t size = 0;
};

// The file's bytes, read in one piece, when it is a regular file of at most `maximum`
// bytes. A device or a pipe may deliver bytes without end, a folder none at all: they
// are refused as NotRegularFile, also when one takes the file's place while it is opened.
WholeFile readWholeFile(const std::string& path, std::size_t maximum);

}  // namespace zyn
