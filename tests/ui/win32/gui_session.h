#pragma once

// Drives the Windows program as a user would: starts it, finds its windows by
// title, reads and sets its controls, clicks its buttons and types on its keyboard.
// Runs as a Windows program next to the one it drives (under Wine in the tests).

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn::gui {

// Polls the condition until it holds; false when it still does not after the wait.
template <typename Condition>
bool waitUntil(Condition condition, DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() > end) return false;
        Sleep(50);
    }
    return true;
}

// An environment variable's value; empty when it is not set.
std::string environmentValue(const char* name);

// A Unix absolute path as Wine's Z: drive sees it; other paths get backslashes.
std::string windowsPath(std::string path);

class ProgramRun {
  public:
    ProgramRun(const std::string& program, const std::string& arguments,
               const std::string& workingFolder);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return info_.hProcess != nullptr; }
    DWORD processId() const { return info_.dwProcessId; }
    HANDLE process() const { return info_.hProcess; }
    // The exit code, or nothing when the program still runs after the wait.
    std::optional<DWORD> waitForExit(DWORD milliseconds = 15000);

  private:
    PROCESS_INFORMATION info_{};
};

// A visible top-level window of the process with exactly this title; null after the wait.
HWND waitForWindow(DWORD processId, std::string_view title, DWORD milliseconds = 15000);
// True once the window no longer exists or is hidden.
bool waitUntilClosed(HWND window, DWORD milliseconds = 15000);
// Every visible top-level window of the process, as "title" lines; for failure messages.
std::string describeWindows(DWORD processId);
// Every child window, as "id class "text"" lines; for failure messages.
std::string describeChildren(HWND window);

std::string windowText(HWND window);
std::string itemText(HWND dialog, int id);
std::string className(HWND window);
LONG_PTR windowStyle(HWND window);
// The texts of the window's visible static controls, in child order.
std::vector<std::string> staticTexts(HWND window);
// The text of a message box, and whether it shows an icon.
std::string messageText(HWND box);
bool messageHasIcon(HWND box);

std::vector<std::string> comboEntries(HWND dialog, int id);
int comboSelection(HWND dialog, int id);
std::vector<std::string> listEntries(HWND dialog, int id);
int listSelection(HWND dialog, int id);
bool isChecked(HWND dialog, int id);

// Selects the entry and tells the dialog, as the list does when the user picks it.
void chooseComboEntry(HWND dialog, int id, int index);
void chooseListEntry(HWND dialog, int id, int index);
// Presses the button; returns at once (the program may open a modal window).
void clickButton(HWND dialog, int id);
// Sends a command or system command to the dialog as the keyboard or the caption would.
void postCommand(HWND dialog, int id);
void postSystemCommand(HWND window, WPARAM command);

// Sets a date-time picker's date in the other process, then steps its first field
// up and down with the keyboard, so that the picker reports a change of date. False
// when the picker did not take the keyboard or a step did not show.
bool setPickerDate(HANDLE process, HWND picker, WORD year, WORD month, WORD day);
SYSTEMTIME pickerDate(HANDLE process, HWND picker);

// The common save dialog of the process: types the name into its file name box
// and presses Save; with replaceExisting, answers Yes when asked to replace the file.
bool saveAs(DWORD processId, const std::string& fileName, bool replaceExisting = false);

// Chooses the folder (a Windows path with its drive) in the shell's folder browser by
// walking its tree, and presses OK.
bool chooseFolder(HANDLE process, HWND browser, const std::string& folder);

// Waits until the dialog's thread has handled every message posted to it before: a
// change of selection in its edit control `editId`, posted after them, must show.
bool waitForPostedMessages(HWND dialog, int editId);

// Captures the window as it shows on the screen into a 24-bit BMP file.
bool saveScreenshot(HWND window, const std::string& path);

}  // namespace zyn::gui
