/*
 * Gives tests disposable folders and whole-file reads and writes. A TempFolder makes its directory
 * on construction and deletes it with its content on destruction. Text and bytes share one route:
 * text is converted to bytes for writing, and bytes are read through the text reader, both in
 * binary mode so line ends stay as they are.
 */
#include "support/temp_files.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace zyn::test {

namespace {

std::filesystem::path freshFolder() {
    static std::mt19937_64 generator(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("zyn-test-" + std::to_string(generator()));
        // False means the directory already exists, so another process's folder is not adopted and
        // the next number is tried; other failures throw.
        if (std::filesystem::create_directory(candidate)) {
            return candidate;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

}  // namespace

TempFolder::TempFolder() : path_(freshFolder()) {}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when something cannot be removed.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::withSeparator() const {
    return (path_ / "").string();
}

std::string TempFolder::file(std::string_view fileName) const {
    return (path_ / fileName).string();
}

std::string TempFolder::write(std::string_view fileName, const Bytes& bytes) const {
    const std::filesystem::path file = path_ / fileName;
    if (!writeFile(file, bytes)) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return file.string();
}

// Relies on folder_ being declared before path_, so the folder exists when write runs.
TempFile::TempFile(const Bytes& bytes, std::string_view fileName)
    : path_(folder_.write(fileName, bytes)) {}

bool writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed, and flushing brings out buffered errors
    // before the result is taken.
    return static_cast<bool>(file.flush());
}

bool writeFile(const std::filesystem::path& path, std::string_view text) {
    return writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes readFile(const std::filesystem::path& path) {
    const std::string content = readFileText(path);
    return {content.begin(), content.end()};
}

std::string readFileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::filesystem::path sourceTreePath(std::string_view relative) {
    const char* root = std::getenv("ZYN_SOURCE_DIR");
    if (root == nullptr) {
        return {};
    }
    return std::filesystem::path(root) / relative;
}

}  // namespace zyn::test
