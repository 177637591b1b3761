#pragma once

#include <string>
#include <vector>

namespace zyn::bench {

// What one run of a program as a child process cost, as the system accounts it.
struct ChildRun {
    bool exitedCleanly = false;  // started, and ended with status 0
    bool measured = false;       // started, and ended with a status
    int exitCode = -1;
    double wallSeconds = 0.0;       // from the start of the child to its end
    double processorSeconds = 0.0;  // user and system time of the child
    long minorFaults = 0;
    long peakKilobytes = 0;  // the largest resident set the child had
};

// Runs the program with the arguments (the program's path first) through the
// measuring program, its standard output and error going nowhere, and waits for its end.
ChildRun runChild(const std::vector<std::string>& command);

}  // namespace zyn::bench
