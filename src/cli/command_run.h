#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "export/replacing_file.h"

namespace zyn {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitBackupUnusable = 1,  // a backup file missing, unreadable, or refused by a loader
    kExitBadCommandLine = 2,
    kExitOutputFailed = 3,   // an output file could not be created or written
    kExitBackupDamaged = 4,  // done, but records of the backup were damaged
};

// Where the program writes. Exports to "-" go to exportOut, whose buffer must pass
// bytes unchanged; help, version and listing go to text. Both end in standardOutput,
// which tells why a write to it failed.
struct ConsoleStreams {
    std::ostream& exportOut;
    std::ostream& text;
    std::ostream& errors;
    const StdioFileBuf& standardOutput;
};

// One message line on the error stream, after the program's name. Control characters
// in the message (a line break, ESC) are written as escapes (\n, \x1b; terminalText),
// so that a message stays one line, names a file exactly and cannot drive the terminal.
void printMessage(std::ostream& errors, std::string_view message);

// The whole program for the arguments after its name; returns the exit code.
// argumentsInCp1252 tells that the arguments come in Windows-1252, as a Windows
// console passes them: with --utf8 the account names given are then converted too,
// so that they match the converted database texts.
int runCommandLine(const std::vector<std::string>& arguments, ConsoleStreams streams,
                   bool argumentsInCp1252);

}  // namespace zyn
