#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export/platform_files.h"

namespace zyn {

const bool kFileNamesIgnoreCase = false;

namespace {

// The temporary files that exist now: a few at a time (one per output). The signal
// handler reads them, so they change only while the signals are held back.
std::array<char*, 8> temporaryFiles{};
const int kRemovingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds the removing signals back while it lives.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kRemovingSignals) sigaddset(&set, signal);
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

void forgetTemporaryFile(const std::string& name) {
    for (char*& slot : temporaryFiles) {
        if (slot != nullptr && name == slot) {
            std::free(slot);
            slot = nullptr;
        }
    }
}

extern "C" void removeTemporaryFilesAndEnd(int signal) {
    // Only calls that are safe in a signal handler: unlink, then the signal's own ending.
    for (char* slot : temporaryFiles) {
        if (slot != nullptr) unlink(slot);
    }
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    sigaction(signal, &usual, nullptr);
    raise(signal);
}

}  // namespace

std::filesystem::path filePath(const std::string& name) {
    return name;
}

std::string fileName(const std::filesystem::path& path) {
    return path.string();
}

std::optional<FileIdentity> fileIdentity(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

std::optional<FileIdentity> standardOutputIdentity() {
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

std::FILE* createTemporaryFile(const std::string& name, int& error) {
    const SignalsHeld held;
    std::size_t unused = temporaryFiles.size();
    for (std::size_t i = 0; i < temporaryFiles.size(); ++i) {
        if (temporaryFiles[i] == nullptr) unused = i;
    }
    if (unused == temporaryFiles.size()) {
        error = EMFILE;
        return nullptr;
    }
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = errno;
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        error = errno;
        ::close(descriptor);
        unlink(name.c_str());
        return nullptr;
    }
    temporaryFiles[unused] = strdup(name.c_str());
    return file;
}

bool moveTemporaryFileOver(const std::string& temporary, const std::string& to,
                           std::string& reason) {
    const SignalsHeld held;
    // rename replaces an existing file in one step here.
    if (std::rename(temporary.c_str(), to.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    forgetTemporaryFile(temporary);
    return true;
}

void removeTemporaryFile(const std::string& temporary) {
    const SignalsHeld held;
    unlink(temporary.c_str());
    forgetTemporaryFile(temporary);
}

bool keepOwnerAndMode(std::FILE* file, const std::string& replaced, std::string& reason) {
    struct stat old {};
    if (stat(replaced.c_str(), &old) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    const int descriptor = fileno(file);
    // Only the superuser may give a file to another owner, and an owner may give it
    // only a group of their own: what may not be set stays the writer's, as for any
    // file they make.
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0 &&
        fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither could be kept: the new file is the writer's own.
    }
    // The read, write and execute bits only: set-ID bits on a file whose owner may
    // have changed would hand out the writer's rights.
    if (fchmod(descriptor, old.st_mode & 0777) != 0) {
        reason = std::string("cannot give the new file the old one's permission bits: ") +
                 std::strerror(errno);
        return false;
    }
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
        // A signal ignored by whoever started the program (nohup) stays ignored.
        if (previous.sa_handler != SIG_IGN) sigaction(signal, &removing, nullptr);
    }
}

}  // namespace zyn
