#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/command_run.h"
#include "cli/program_start.h"
#include "export/crlf_stream.h"
#include "export/replacing_file.h"

int main(int argc, char** argv) {
    const zyn::ProgramStart start = zyn::prepareProgram();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    // Exports and text share standard output's buffer, which keeps the error number of
    // the first write that failed.
    zyn::StdioFileBuf standardOutput(stdout);
    zyn::CrlfStreamBuf crlfText(&standardOutput);
    std::ostream exportOut(&standardOutput);
    std::ostream text(start.consoleTextNeedsCrLf ? static_cast<std::streambuf*>(&crlfText)
                                                 : &standardOutput);
    try {
        return zyn::runCommandLine(arguments, {exportOut, text, std::cerr, standardOutput},
                                   start.argumentsInCp1252);
    } catch (const std::bad_alloc&) {
        // Past the load, which tells it itself: the outputs' temporary files are gone
        // with their owners, the old files stay.
        std::fputs("zynexport: out of memory\n", stderr);
        return zyn::kExitBackupUnusable;
    }
}
