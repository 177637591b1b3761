#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "export/platform_files.h"

namespace zyn {

bool fileNamesIgnoreCase() {
    return false;
}

namespace {

// The temporary files that exist now: a few at a time (one per output), each by its
// folder, kept open, and its name there, so that a target whose whole name is as long
// as the system allows still has a temporary file beside it. The signal handler reads
// them, so they change only while the signals are held back.
struct TemporaryFile {
    int folder = -1;
    char* name = nullptr;  // within the folder
    char* path = nullptr;  // as the program names it
};
std::array<TemporaryFile, 8> temporaryFiles{};
// Every signal whose usual action ends the program and that a program may catch, as a
// careful tool lists them. A signal ignored at start (nohup, or standard output's broken
// pipe and the file-size limit, ignored by the program itself) stays ignored.
const int kRemovingSignals[] = {SIGALRM, SIGHUP,  SIGINT,  SIGPIPE,   SIGQUIT, SIGTERM, SIGIO,
                                SIGPROF, SIGUSR1, SIGUSR2, SIGVTALRM, SIGXCPU, SIGXFSZ};

// Standard descriptors that were closed at start, one bit each.
unsigned closedStandardDescriptors = 0;

// How deep the holding of the removing signals is nested, and the mask to go back to.
int signalsHeldDepth = 0;
sigset_t maskBeforeHolding;

TemporaryFile* temporaryFileNamed(const std::string& path) {
    for (TemporaryFile& slot : temporaryFiles)
        if (slot.path != nullptr && path == slot.path) return &slot;
    return nullptr;
}

void forgetTemporaryFile(TemporaryFile& slot) {
    ::close(slot.folder);
    std::free(slot.name);
    std::free(slot.path);
    slot = {};
}

// The folder part of a name ("." for none) and the name within it.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameInFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

extern "C" void removeTemporaryFilesAndEnd(int signal) {
    // Only calls that are safe in a signal handler: unlinkat, then the signal's own ending.
    for (const TemporaryFile& slot : temporaryFiles) {
        if (slot.name != nullptr) unlinkat(slot.folder, slot.name, 0);
    }
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    sigaction(signal, &usual, nullptr);
    raise(signal);
}

std::optional<FileIdentity> identityOf(const struct stat& status) {
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino), false};
}

// The descriptor number a name's last part spells ("1", "17"); nothing for other names.
std::optional<int> descriptorNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int number = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        number = number * 10 + (ch - '0');
    }
    return number;
}

// A POSIX access control list as its extended attribute holds it: a version, then entries
// of a tag, the permission bits and an ID, little-endian.
constexpr char kAccessAclName[] = "system.posix_acl_access";
constexpr unsigned kAclGroupObject = 0x04;
constexpr unsigned kAclMask = 0x10;

// The group's own bits as the list grants them: the owning group's entry, narrowed by
// the mask. Nothing when the list cannot be read.
std::optional<mode_t> aclGroupBits(const std::vector<unsigned char>& acl) {
    if (acl.size() < 4 || (acl.size() - 4) % 8 != 0) return std::nullopt;
    std::optional<unsigned> group;
    unsigned mask = 7;
    for (std::size_t at = 4; at < acl.size(); at += 8) {
        const unsigned tag = acl[at] | static_cast<unsigned>(acl[at + 1]) << 8;
        const unsigned permission = acl[at + 2] & 7u;
        if (tag == kAclGroupObject) group = permission;
        if (tag == kAclMask) mask = permission;
    }
    if (!group) return std::nullopt;
    return static_cast<mode_t>((*group & mask) << 3);
}

// The extended-attribute calls. Emscripten's C library declares them but has none: the
// page never replaces a file, and there a file has no attributes.
#ifdef __EMSCRIPTEN__
ssize_t readAttribute(const char*, const char*, void*, std::size_t) {
    errno = ENOTSUP;
    return -1;
}
ssize_t listAttributes(const char*, char*, std::size_t) {
    return 0;
}
int writeAttribute(int, const char*, const void*, std::size_t) {
    errno = ENOTSUP;
    return -1;
}
#else
ssize_t readAttribute(const char* path, const char* name, void* value, std::size_t size) {
    return getxattr(path, name, value, size);
}
ssize_t listAttributes(const char* path, char* list, std::size_t size) {
    return listxattr(path, list, size);
}
int writeAttribute(int descriptor, const char* name, const void* value, std::size_t size) {
    return fsetxattr(descriptor, name, value, size, 0);
}
#endif

std::optional<std::vector<unsigned char>> attributeOf(const std::string& path, const char* name) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = readAttribute(path.c_str(), name, nullptr, 0);
        if (size < 0) return std::nullopt;
        std::vector<unsigned char> value(static_cast<std::size_t>(size));
        const ssize_t read = readAttribute(path.c_str(), name, value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;
    }
    return std::nullopt;
}

// The names of the file's extended attributes that belong to its content and its
// access: the user's own and the access control list. Security and trusted attributes
// (capabilities, labels) are the system's to give, never copied.
std::vector<std::string> copiedAttributeNames(const std::string& path) {
    std::vector<std::string> names;
    const ssize_t size = listAttributes(path.c_str(), nullptr, 0);
    if (size <= 0) return names;
    std::vector<char> list(static_cast<std::size_t>(size));
    const ssize_t read = listAttributes(path.c_str(), list.data(), list.size());
    if (read <= 0) return names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(read);) {
        const std::string name(list.data() + at);
        at += name.size() + 1;
        if (name.rfind("user.", 0) == 0 || name == kAccessAclName) names.push_back(name);
    }
    return names;
}

}  // namespace

RemovingSignalsHeld::RemovingSignalsHeld() {
    if (signalsHeldDepth++ > 0) return;
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kRemovingSignals) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &maskBeforeHolding);
}

RemovingSignalsHeld::~RemovingSignalsHeld() {
    if (--signalsHeldDepth == 0) sigprocmask(SIG_SETMASK, &maskBeforeHolding, nullptr);
}

std::filesystem::path filePath(const std::string& name) {
    return name;
}

std::string fileName(const std::filesystem::path& path) {
    return path.string();
}

std::optional<FileIdentity> fileIdentity(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) != 0) return std::nullopt;
    return identityOf(status);
}

std::optional<FileIdentity> standardOutputIdentity() {
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0) return std::nullopt;
    return identityOf(status);
}

bool isDeviceName(const std::string&) {
    return false;
}

std::optional<int> descriptorNamed(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The folder of the open descriptors, as /dev/fd and /proc/self/fd lead to it.
    const fs::path descriptors = fs::canonical("/proc/self/fd", error);
    if (error || name.empty()) return std::nullopt;
    fs::path path = name;
    for (int hop = 0; hop < 40; ++hop) {
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        const fs::path realFolder = fs::canonical(folder, error);
        if (!error && realFolder == descriptors) return descriptorNumber(path.filename().string());
        if (!fs::is_symlink(fs::symlink_status(path, error))) break;
        const fs::path next = fs::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : folder / next;
    }
    return std::nullopt;
}

void noteStandardDescriptorClosed(int descriptor) {
    if (descriptor >= 0 && descriptor <= 2) closedStandardDescriptors |= 1u << descriptor;
}

bool standardDescriptorClosed(int descriptor) {
    return descriptor >= 0 && descriptor <= 2 && (closedStandardDescriptors >> descriptor & 1u);
}

std::FILE* openDescriptorCopy(int descriptor, int& error) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        error = EBADF;
        return nullptr;
    }
    const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) {
        error = errno;
        return nullptr;
    }
    // "w" neither cuts the file short nor changes how the descriptor writes.
    std::FILE* file = fdopen(copy, "wb");
    if (file == nullptr) {
        error = errno;
        ::close(copy);
    }
    return file;
}

std::FILE* openSocket(const std::string& name, int& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path) {
        error = ENAMETOOLONG;
        return nullptr;
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    // A stream socket takes the export as one stream; a datagram socket a piece at a time.
    for (const int type : {SOCK_STREAM, SOCK_DGRAM}) {
        const int descriptor = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
        if (descriptor < 0) {
            error = errno;
            return nullptr;
        }
        if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            std::FILE* file = fdopen(descriptor, "wb");
            if (file == nullptr) {
                error = errno;
                ::close(descriptor);
            }
            return file;
        }
        error = errno;
        ::close(descriptor);
        if (error != EPROTOTYPE) break;
    }
    return nullptr;
}

int replacingRefusal(const std::string& name) {
    // Opening the file for appending changes nothing and tells whether it may be written.
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return errno != 0 ? errno : EACCES;
    ::close(descriptor);
    return 0;
}

std::FILE* createTemporaryFile(const std::string& name, int& error) {
    const RemovingSignalsHeld held;
    TemporaryFile* unused = nullptr;
    for (TemporaryFile& slot : temporaryFiles)
        if (slot.path == nullptr) unused = &slot;
    if (unused == nullptr) {
        error = EMFILE;
        return nullptr;
    }
    const int folder = ::open(folderOf(name).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error = errno;
        return nullptr;
    }
    const std::string inFolder = nameInFolder(name);
    // The owner's alone until the content is complete and the file gets its mode.
    const int descriptor =
        openat(folder, inFolder.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = errno;
        ::close(folder);
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        error = errno;
        ::close(descriptor);
        unlinkat(folder, inFolder.c_str(), 0);
        ::close(folder);
        return nullptr;
    }
    *unused = {folder, strdup(inFolder.c_str()), strdup(name.c_str())};
    return file;
}

bool moveTemporaryFileOver(const std::string& temporary, const std::string& to,
                           std::string& reason) {
    const RemovingSignalsHeld held;
    TemporaryFile* slot = temporaryFileNamed(temporary);
    if (slot == nullptr || folderOf(temporary) != folderOf(to)) {
        reason = std::strerror(EINVAL);
        return false;
    }
    // renameat replaces an existing file in one step, within the folder.
    if (renameat(slot->folder, slot->name, slot->folder, nameInFolder(to).c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    forgetTemporaryFile(*slot);
    return true;
}

void removeTemporaryFile(const std::string& temporary) {
    const RemovingSignalsHeld held;
    if (TemporaryFile* slot = temporaryFileNamed(temporary)) {
        unlinkat(slot->folder, slot->name, 0);
        forgetTemporaryFile(*slot);
    }
}

std::optional<std::string> folderRefusesMoves(const std::string& folder) {
#ifdef FS_IOC_GETFLAGS
    const int descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    int flags = 0;
    const bool asked = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(descriptor);
    if (asked && (flags & FS_APPEND_FL) != 0)
        return std::string("the folder is append-only: a file made there cannot be renamed");
#else
    (void)folder;
#endif
    return std::nullopt;
}

bool giveNewFileItsMode(std::FILE* file, const std::string& replaced, bool replaces,
                        std::string& reason, std::vector<std::string>& notes) {
    const int descriptor = fileno(file);
    if (!replaces) {
        // What any new file gets: read and write for all, less the user's mask.
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(descriptor, 0666 & ~mask) == 0) return true;
        reason =
            std::string("cannot give the new file its permission bits: ") + std::strerror(errno);
        return false;
    }
    struct stat old {};
    if (stat(replaced.c_str(), &old) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // Only the superuser may give a file to another owner, and an owner may give it
    // only a group of their own: what may not be set stays the writer's, as for any
    // file they make.
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0 &&
        fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither could be kept: the new file is the writer's own.
    }
    struct stat made {};
    if (fstat(descriptor, &made) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // A set-ID bit is kept only for the owner or group it was set for: on a file given
    // to the writer it would hand out the writer's rights.
    mode_t mode = old.st_mode & 0777;
    if ((old.st_mode & S_ISVTX) != 0) mode |= S_ISVTX;
    if ((old.st_mode & S_ISUID) != 0) {
        if (made.st_uid == old.st_uid)
            mode |= S_ISUID;
        else
            notes.push_back("the set-user-ID bit is not kept: the new file has another owner");
    }
    if ((old.st_mode & S_ISGID) != 0) {
        if (made.st_gid == old.st_gid)
            mode |= S_ISGID;
        else
            notes.push_back("the set-group-ID bit is not kept: the new file has another group");
    }
    // With an access control list, the group bits of the mode are the list's mask; the
    // owning group may have less. Should the list not be copied, the mode grants the
    // group only what the list granted it.
    const std::optional<std::vector<unsigned char>> acl = attributeOf(replaced, kAccessAclName);
    if (acl) {
        const std::optional<mode_t> groupBits = aclGroupBits(*acl);
        mode = (mode & ~static_cast<mode_t>(070)) | (groupBits ? *groupBits : 0);
    }
    if (fchmod(descriptor, mode) != 0) {
        reason = std::string("cannot give the new file the old one's permission bits: ") +
                 std::strerror(errno);
        return false;
    }
    bool attributesKept = true;
    for (const std::string& name : copiedAttributeNames(replaced)) {
        const std::optional<std::vector<unsigned char>> value = attributeOf(replaced, name.c_str());
        if (!value || writeAttribute(descriptor, name.c_str(), value->data(), value->size()) != 0)
            attributesKept = false;
    }
    if (!attributesKept)
        notes.push_back("not every access control entry and extended attribute is kept");
    return true;
}

void removeTemporaryFilesOnSignals() {
    struct sigaction removing {};
    removing.sa_handler = removeTemporaryFilesAndEnd;
    sigemptyset(&removing.sa_mask);
    for (const int signal : kRemovingSignals) sigaddset(&removing.sa_mask, signal);
    for (const int signal : kRemovingSignals) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaction(signal, &removing, nullptr);
    }
}

}  // namespace zyn
