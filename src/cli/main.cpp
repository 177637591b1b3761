#include <iostream>
#include <string>
#include <vector>

#include "cli/command_run.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "export/crlf_stream.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
#ifdef _WIN32
    // Exports written to standard output carry their own CR LF line ends, so the
    // runtime must not add a second CR; console text gets its CR LF explicitly.
    _setmode(_fileno(stdout), _O_BINARY);
    zyn::CrlfStreamBuf textBuffer(std::cout.rdbuf());
    std::ostream text(&textBuffer);
    constexpr bool argumentsInCp1252 = true;
#else
    std::ostream& text = std::cout;
    constexpr bool argumentsInCp1252 = false;
#endif
    return zyn::runCommandLine(arguments, {std::cout, text, std::cerr}, argumentsInCp1252);
}
