#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "cli/program_start.h"
#include "export/platform_files.h"

namespace zyn {

ProgramStart prepareProgram() {
    // Exports written to standard output carry their own CR LF line ends, so the
    // runtime must not add a second CR; console text gets its CR LF explicitly.
    _setmode(_fileno(stdout), _O_BINARY);
    // Ctrl+C and Ctrl+Break in the console remove the temporary files first.
    removeTemporaryFilesOnSignals();
    return {true, true};
}

}  // namespace zyn
