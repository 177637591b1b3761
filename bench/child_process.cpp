/*
 * Starts the measuring program with the command as its arguments and reads its one-line report
 * through a pipe. The report is read to its end before the child is waited for, and a run that
 * could not be started comes back with its default values.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace zyn::bench {

ChildRun runChild(const std::vector<std::string>& command) {
    ChildRun run;
    std::vector<char*> arguments = {const_cast<char*>(ZYN_MEASURE_PATH)};
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    int report[2];
    if (pipe(report) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 1);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    pid_t measurer = 0;
    const int spawned =
        posix_spawn(&measurer, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or reading would never reach end of file if the
    // measurer ended without a report.
    close(report[1]);
    if (spawned != 0) {
        close(report[0]);
        return run;
    }

    FILE* reportText = fdopen(report[0], "r");
    int exitCode = -1;
    const int fields =
        reportText == nullptr
            ? 0
            : std::fscanf(reportText, "%d %lf %lf %ld %ld", &exitCode, &run.wallSeconds,
                          &run.processorSeconds, &run.minorFaults, &run.peakKilobytes);
    if (reportText != nullptr) std::fclose(reportText);
    int status = 0;
    while (waitpid(measurer, &status, 0) < 0 && errno == EINTR) {
    }
    // A partial report does not count as measured.
    run.measured = fields == 5;
    run.exitCode = exitCode;
    run.exitedCleanly = run.measured && exitCode == 0;
    return run;
}

}  // namespace zyn::bench
