#pragma once

namespace zyn {

// What differs in how the system starts the program and passes it text.
struct ProgramStart {
    // The arguments come in Windows-1252, as a Windows console passes them.
    bool argumentsInCp1252 = false;
    // Text for the console needs CR LF line ends (standard output is in binary mode).
    bool consoleTextNeedsCrLf = false;
};

// Run first, before any file is opened: makes standard input, output and error valid
// descriptors, sets how signals end the program, and tells how text is passed.
ProgramStart prepareProgram();

}  // namespace zyn
