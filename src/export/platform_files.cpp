/*
 * Converts file names between narrow texts and paths and moves one file over another, with one set
 * of definitions for Windows and one for other systems. Windows names are converted through the
 * ANSI code page in both directions, while elsewhere they pass through unchanged. A refused move
 * returns false with the system's error as text, and a successful one leaves the reason untouched.
 */
#include "export/platform_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace zyn {

#ifdef _WIN32

namespace {

// Called straight after the failing call, since a later system call may overwrite the thread's
// error code.
std::string lastErrorText() {
    const DWORD error = GetLastError();
    char* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast; LocalFree
    // must release it once copied.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string reason = length > 0 ? std::string(text, length) : std::string();
    if (text != nullptr) LocalFree(text);
    // The system's texts end with a full stop and a line break.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    // Without a system text the number stands in, so code 5 would give "error 5".
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

}  // namespace

std::filesystem::path filePath(const std::string& name) {
    if (name.empty()) return {};
    // The first call only measures. An explicit size means no terminating zero is counted, and a
    // size of 0 would be an error, so empty names return earlier.
    const int length =
        MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return wide;
}

std::string fileName(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), name.data(), length,
                        nullptr, nullptr);
    return name;
}

bool moveFileOver(const std::string& from, const std::string& to, std::string& reason) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    reason = lastErrorText();
    return false;
}

#else

std::filesystem::path filePath(const std::string& name) {
    return name;
}

std::string fileName(const std::filesystem::path& path) {
    return path.string();
}

bool moveFileOver(const std::string& from, const std::string& to, std::string& reason) {
    // rename replaces an existing file in one step here.
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    reason = std::strerror(errno);
    return false;
}

#endif

}  // namespace zyn
