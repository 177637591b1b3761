// console_interrupt PROGRAM ARGUMENT...: runs PROGRAM on this console with its standard
// output a pipe that nobody reads, so that an export to it waits with its temporary
// file made; once a zynexport-*.tmp file is in the current folder, presses Ctrl+C on
// the console and ends with PROGRAM's exit code (2 when it could not be run, 3 when it
// did not end). Run with a console (under Wine: a terminal).

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// This program outlives the Ctrl+C it presses.
BOOL WINAPI keepRunning(DWORD) {
    return TRUE;
}

bool temporaryFileMade() {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA("zynexport-*.tmp", &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string command;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command += ' ';
        command += '"';
        command += argv[i];
        command += '"';
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, &inherited, 0)) return 2;
    SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = writing;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &process)) {
        std::fprintf(stderr, "cannot run the program: error %lu\n", GetLastError());
        return 2;
    }
    CloseHandle(writing);
    for (int waited = 0; waited < 1200 && !temporaryFileMade(); ++waited) Sleep(100);
    SetConsoleCtrlHandler(keepRunning, TRUE);
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        std::fprintf(stderr, "cannot press Ctrl+C: error %lu\n", GetLastError());
        TerminateProcess(process.hProcess, 2);
        return 2;
    }
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 3);
        return 3;
    }
    DWORD code = 2;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(reading);
    return static_cast<int>(code);
}
