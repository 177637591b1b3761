#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "cli/program_start.h"
#include "export/platform_files.h"

namespace zyn {

namespace {

// A descriptor 0, 1 or 2 left closed by whoever started the program would be the next
// file opened, and messages or another output would land in that file. A closed one is
// opened on the null device the other way round (standard output for reading), so that
// every write to it still fails, and is told, as it would have.
void openClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        noteStandardDescriptorClosed(descriptor);
        const int access = descriptor == 0 ? O_WRONLY : O_RDONLY;
        int opened = ::open("/dev/null", access);
        // Without a null device, the root folder serves: it can be neither read nor written.
        if (opened < 0) opened = ::open("/", O_RDONLY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

}  // namespace

ProgramStart prepareProgram() {
    openClosedStandardDescriptors();
    // A write past a file-size limit then fails with "File too large" and is told, and
    // its output is abandoned like any other that failed.
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader that stops early (| head) makes writes fail with EPIPE: standard output
    // then ends quietly while the other outputs are completed.
    std::signal(SIGPIPE, SIG_IGN);
    // Every other ending signal that can be caught removes the temporary files first.
    removeTemporaryFilesOnSignals();
    return {false, false};
}

}  // namespace zyn
