#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitBackupUnusable = 1,  // a backup file missing, unreadable, or refused by a loader
    kExitBadCommandLine = 2,
    kExitOutputFailed = 3,   // an output file could not be created or written
    kExitBackupDamaged = 4,  // done, but records of the backup were damaged
};

// Where the program writes. Exports to "-" go to exportOut, whose buffer must pass
// bytes unchanged; help, version and listing go to text.
struct ConsoleStreams {
    std::ostream& exportOut;
    std::ostream& text;
    std::ostream& errors;
};

// One message line on the error stream, after the program's name; line breaks
// inside the message become blanks so that every message stays on one line.
void printMessage(std::ostream& errors, std::string_view message);

// The whole program for the arguments after its name; returns the exit code.
// argumentsInCp1252 tells that the arguments come in Windows-1252, as a Windows
// console passes them: with --utf8 the account names given are then converted too,
// so that they match the converted database texts.
int runCommandLine(const std::vector<std::string>& arguments, ConsoleStreams streams,
                   bool argumentsInCp1252);

}  // namespace zyn
