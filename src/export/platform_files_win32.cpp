#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "export/platform_files.h"

namespace zyn {

bool fileNamesIgnoreCase() {
    return true;
}

namespace {

std::string lastErrorText() {
    const DWORD error = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string reason = length > 0 ? std::string(text, length) : std::string();
    if (text != nullptr) LocalFree(text);
    // The system's texts end with a full stop and a line break.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

}  // namespace

std::filesystem::path filePath(const std::string& name) {
    if (name.empty()) return {};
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

namespace {

// The name as the wide calls take it: made absolute and, when long, in the form that
// lifts the MAX_PATH limit (\\?\C:\… or \\?\UNC\server\…), so that a file beside a
// target whose name is near the limit can still be made, moved and removed.
std::wstring longPath(const std::string& name) {
    if (name.rfind("\\\\?\\", 0) == 0) return filePath(name).native();
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(filePath(name), error);
    if (error) path = filePath(name);
    std::wstring wide = path.lexically_normal().native();
    for (wchar_t& ch : wide)
        if (ch == L'/') ch = L'\\';
    if (wide.size() < MAX_PATH - 12) return wide;
    if (wide.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}

std::optional<FileIdentity> identityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle, &information))
        return FileIdentity{static_cast<std::uint64_t>(information.dwVolumeSerialNumber),
                            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                                information.nFileIndexLow,
                            false};
    // A handle that answers only the shorter question: the file's number, and its
    // volume's where known.
    FILE_ID_INFO id{};
    if (!GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) return std::nullopt;
    std::uint64_t index = 0;
    std::memcpy(&index, id.FileId.Identifier, sizeof index);
    return FileIdentity{id.VolumeSerialNumber, index, id.VolumeSerialNumber == 0};
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& name) {
    // Opened for no access at all, sharing everything: the file is only asked, and a
    // folder opens too.
    const HANDLE handle = CreateFileW(longPath(name).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = identityOf(handle);
    CloseHandle(handle);
    return identity;
}

std::optional<FileIdentity> standardOutputIdentity() {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
    return identityOf(handle);
}

bool isDeviceName(const std::string& name) {
    const std::size_t start = name.find_last_of("\\/:") + 1;  // 0 when there is none
    std::string stem = name.substr(start, name.find('.', start) - start);
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& ch : stem)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
        stem == "CONOUT$")
        return true;
    return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

std::optional<int> descriptorNamed(const std::string&) {
    return std::nullopt;
}

namespace {

unsigned closedStandardDescriptors = 0;

// The temporary files that exist now, for the console's Ctrl+C and Ctrl+Break, which
// come on a thread of their own: the list, and every move into place, is guarded.
struct TemporaryFile {
    std::string name;   // as the program names it
    std::wstring path;  // as the wide calls take it
};
std::array<TemporaryFile, 8> temporaryFiles;
CRITICAL_SECTION temporaryFilesGuard;
const bool guardReady = [] {
    InitializeCriticalSection(&temporaryFilesGuard);
    return true;
}();

class Guarded {
  public:
    Guarded() { EnterCriticalSection(&temporaryFilesGuard); }
    ~Guarded() { LeaveCriticalSection(&temporaryFilesGuard); }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
};

// The C library's error number for a system error, as its own open gives it.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return ENOENT;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_CANNOT_MAKE:
        case ERROR_NETWORK_ACCESS_DENIED:
        case ERROR_CURRENT_DIRECTORY:
            return EACCES;
        default:
            return EINVAL;
    }
}

void forgetTemporaryFile(const std::string& name) {
    for (TemporaryFile& slot : temporaryFiles)
        if (slot.name == name) slot = {};
}

BOOL WINAPI removeTemporaryFilesAndEnd(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // Held until the program ends: no file is moved into place after this.
    EnterCriticalSection(&temporaryFilesGuard);
    for (const TemporaryFile& slot : temporaryFiles)
        if (!slot.path.empty()) DeleteFileW(slot.path.c_str());
    // Ended at once, as a signal ends a program: ExitProcess would first have the C
    // library flush standard output, which waits for ever on a pipe nobody reads.
    // The files marked for deleting go with their last handles.
    TerminateProcess(GetCurrentProcess(), 130);  // as a shell tells an interrupt: 128 + 2
    return TRUE;
}

}  // namespace

RemovingSignalsHeld::RemovingSignalsHeld() {
    (void)guardReady;
    EnterCriticalSection(&temporaryFilesGuard);
}

RemovingSignalsHeld::~RemovingSignalsHeld() {
    LeaveCriticalSection(&temporaryFilesGuard);
}

void noteStandardDescriptorClosed(int descriptor) {
    if (descriptor >= 0 && descriptor <= 2) closedStandardDescriptors |= 1u << descriptor;
}

bool standardDescriptorClosed(int descriptor) {
    return descriptor >= 0 && descriptor <= 2 && (closedStandardDescriptors >> descriptor & 1u);
}

std::FILE* openDescriptorCopy(int, int& error) {
    error = EBADF;
    return nullptr;
}

std::FILE* openSocket(const std::string&, int& error) {
    error = ENXIO;
    return nullptr;
}

int replacingRefusal(const std::string& name) {
    // The read-only attribute is the owner's word that the file stays as it is, whoever
    // could open it anyway.
    const DWORD attributes = GetFileAttributesW(longPath(name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return EACCES;
    errno = 0;
    std::FILE* existing = std::fopen(name.c_str(), "ab");
    if (existing == nullptr) return errno != 0 ? errno : EACCES;
    std::fclose(existing);
    return 0;
}

std::FILE* createTemporaryFile(const std::string& name, int& error) {
    const Guarded guarded;
    TemporaryFile* unused = nullptr;
    for (TemporaryFile& slot : temporaryFiles)
        if (slot.name.empty()) unused = &slot;
    if (unused == nullptr) {
        error = EMFILE;
        return nullptr;
    }
    const std::wstring path = longPath(name);
    // Shared for deleting: Ctrl+C's handler removes the file while it is still open (the
    // C library's own open shares no deleting, so the file would stay).
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = errnoOf(GetLastError());
        return nullptr;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        error = errno;
        CloseHandle(handle);
        DeleteFileW(path.c_str());
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr) {
        error = errno;
        _close(descriptor);
        DeleteFileW(path.c_str());
        return nullptr;
    }
    *unused = {name, path};
    return file;
}

bool moveTemporaryFileOver(const std::string& temporary, const std::string& to,
                           std::string& reason) {
    const Guarded guarded;
    if (MoveFileExW(longPath(temporary).c_str(), longPath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        forgetTemporaryFile(temporary);
        return true;
    }
    reason = lastErrorText();
    return false;
}

void removeTemporaryFile(const std::string& temporary) {
    const Guarded guarded;
    DeleteFileW(longPath(temporary).c_str());
    forgetTemporaryFile(temporary);
}

std::optional<std::string> folderRefusesMoves(const std::string&) {
    return std::nullopt;
}

bool giveNewFileItsMode(std::FILE* file, const std::string& replaced, bool replaces,
                        std::string& reason, std::vector<std::string>&) {
    // A new file takes the access rights its folder hands down, as the replaced file
    // did. Its attributes (hidden, system, not indexed) are the old file's; read-only
    // is never among them, as a read-only file is refused before it would be replaced.
    if (!replaces) return true;
    const DWORD attributes = GetFileAttributesW(longPath(replaced).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = lastErrorText();
        return false;
    }
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept == 0) return true;
    FILE_BASIC_INFO information{};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (GetFileInformationByHandleEx(handle, FileBasicInfo, &information, sizeof information)) {
        information.FileAttributes = kept;
        if (SetFileInformationByHandle(handle, FileBasicInfo, &information, sizeof information))
            return true;
    }
    reason = "cannot give the new file the old one's attributes: " + lastErrorText();
    return false;
}

void removeTemporaryFilesOnSignals() {
    SetConsoleCtrlHandler(removeTemporaryFilesAndEnd, TRUE);
}

}  // namespace zyn
