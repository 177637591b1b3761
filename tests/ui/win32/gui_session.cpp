/*
 * Operates a Windows program from outside, through its windows. ProgramRun starts the program,
 * waitForWindow finds a window by process id and title, and the other functions read or operate
 * the controls below that handle. Messages that may open or close a dialog are posted, so that the
 * caller goes on at once, and a polling wait then looks for the effect. Structures for common
 * control messages go through memory allocated in the other process, because a pointer of this
 * process has no meaning there.
 */
#include "gui_session.h"

#include <commctrl.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace zyn::gui {

namespace {

// Input and result of one EnumWindows pass, handed to findWindow through its LPARAM. The title is
// only a view, so its characters must outlive the search.
struct WindowSearch {
    DWORD processId;
    std::string_view title;
    HWND found = nullptr;
    std::string listing;
};

// Goes on after a match so that the listing covers all visible windows of the process. With
// several windows of the same title, the last one enumerated is kept.
BOOL CALLBACK findWindow(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
    const std::string title = windowText(window);
    search.listing += "\"" + title + "\" (" + className(window) + ")\n";
    if (title == search.title) search.found = window;
    return TRUE;
}

std::string narrow(const std::wstring& wide) {
    // WideCharToMultiByte reports an error for a length of zero, so empty text is answered first.
    if (wide.empty()) return {};
    // The first call only measures. The length is passed explicitly, so neither the size nor the
    // result includes a terminating null.
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

// List texts are read in UTF-16, the form in which Wine passes them between
// processes whichever character set the caller uses.
std::string textOfItem(HWND control, UINT lengthMessage, UINT textMessage, int index) {
    const auto position = static_cast<WPARAM>(index);
    const LRESULT length = SendMessageW(control, lengthMessage, position, 0);
    // The list controls answer -1 for an index they do not have.
    if (length < 0) return {};
    // The control writes a terminating null behind the text, hence one character more, which is
    // cut off again below.
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(control, textMessage, position, reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(static_cast<std::size_t>(length));
    return narrow(wide);
}

std::vector<std::string> entries(HWND control, UINT countMessage, UINT lengthMessage,
                                 UINT textMessage) {
    std::vector<std::string> result;
    // An error count of -1 runs the loop no times and gives an empty list, just as an empty
    // control does.
    const auto count = static_cast<int>(SendMessageA(control, countMessage, 0, 0));
    for (int i = 0; i < count; ++i)
        result.push_back(textOfItem(control, lengthMessage, textMessage, i));
    return result;
}

// Press and release go out in one SendInput call, so no other input can fall between them. The key
// reaches whichever window has the keyboard, so the focus must be settled first.
void sendKey(WORD key) {
    INPUT input[2] = {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = key;
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// A left click at a point of the screen, with the mouse moved there first.
void clickAt(POINT point) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input[3] = {};
    for (INPUT& one : input) {
        one.type = INPUT_MOUSE;
        // Absolute mouse positions run from 0 to 65535 across the primary screen. On a screen 1024
        // wide, x = 1023 gives 65535 and x = 512 gives 32800.
        one.mi.dx = MulDiv(point.x, 65535, width - 1);
        one.mi.dy = MulDiv(point.y, 65535, height - 1);
    }
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, input, sizeof(INPUT));
}

// Memory in the other process for a structure that a common control message points to.
class RemoteBlock {
  public:
    // The process handle is borrowed: it must stay open as long as the block lives, and the block
    // does not close it.
    RemoteBlock(HANDLE process, SIZE_T size)
        : process_(process),
          address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    ~RemoteBlock() {
        // MEM_RELEASE requires a size of 0 and frees the whole allocation.
        if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    // A copy would free the same remote address a second time.
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    // Valid only inside the other process; here it is a number to put into messages and must not
    // be dereferenced.
    LPARAM address() const { return reinterpret_cast<LPARAM>(address_); }
    bool write(const void* data, SIZE_T size) {
        return WriteProcessMemory(process_, address_, data, size, nullptr) != FALSE;
    }
    bool read(void* data, SIZE_T size) const {
        return ReadProcessMemory(process_, address_, data, size, nullptr) != FALSE;
    }

  private:
    HANDLE process_;
    void* address_;
};

}  // namespace

// An unset variable and one set to nothing both give an empty string.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Wine shows the root of the Unix file system as drive Z:, so "/tmp/a" becomes "Z:\tmp\a". Other
// paths only have their slashes turned.
std::string windowsPath(std::string path) {
    if (!path.empty() && path.front() == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

ProgramRun::ProgramRun(const std::string& program, const std::string& arguments,
                       const std::string& workingFolder) {
    // The quotes keep a program path with blanks together as the first word of the command line.
    std::string commandLine = "\"" + program + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.c_str(), &startup, &info_)) {
        // After a failed start info_ is all zero, so it holds no handles to wait for or to close.
        info_ = {};
    }
}

// Ends a program that is still running, so that it does not outlive the object, and then closes
// both handles.
ProgramRun::~ProgramRun() {
    if (!started()) return;
    // A timeout of 0 only asks for the state without waiting.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 99);
        // TerminateProcess returns before the process is gone, so its end is awaited, for five
        // seconds at most.
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

// Gives no value when the program was not started, when the time runs out or when the wait fails.
// A timeout leaves the program running, so the call can be repeated.
std::optional<DWORD> ProgramRun::waitForExit(DWORD milliseconds) {
    if (!started() || WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

HWND waitForWindow(DWORD processId, std::string_view title, DWORD milliseconds) {
    WindowSearch search{processId, title, nullptr, {}};
    waitUntil(
        [&] {
            // Each round starts without a result, so the handle returned comes from the latest
            // pass.
            search.found = nullptr;
            EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        milliseconds);
    return search.found;
}

// A dialog that is only hidden counts as closed too.
bool waitUntilClosed(HWND window, DWORD milliseconds) {
    return waitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, milliseconds);
}

std::string describeWindows(DWORD processId) {
    // No title is needed here: findWindow fills the listing whether or not a title matches.
    WindowSearch search{processId, {}, nullptr, {}};
    EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
    return search.listing.empty() ? "(no windows)" : search.listing;
}

namespace {

// Adds one line per child, such as "  1 Button "OK"". EnumChildWindows also visits children of
// children, so nested controls appear in the same flat list.
BOOL CALLBACK listChild(HWND child, LPARAM parameter) {
    auto& listing = *reinterpret_cast<std::string*>(parameter);
    listing += "  " + std::to_string(GetDlgCtrlID(child)) + " " + className(child) + " \"" +
               windowText(child) + "\"\n";
    return TRUE;
}

}  // namespace

std::string describeChildren(HWND window) {
    std::string listing;
    EnumChildWindows(window, listChild, reinterpret_cast<LPARAM>(&listing));
    return listing;
}

// Sends the messages itself because GetWindowText does not fetch the text of a control in another
// process. For WM_GETTEXT the system carries the buffer across, so no RemoteBlock is needed.
std::string windowText(HWND window) {
    const auto length = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const auto copied =
        static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                      reinterpret_cast<LPARAM>(text.data())));
    // The count returned leaves out the terminating null, so this cuts both it and any unused
    // room.
    text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
    return text;
}

std::string itemText(HWND dialog, int id) {
    return windowText(GetDlgItem(dialog, id));
}

std::string className(HWND window) {
    // The buffer starts as zeros, so a failed call gives an empty name.
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

LONG_PTR windowStyle(HWND window) {
    return GetWindowLongPtrA(window, GWL_STYLE);
}

namespace {

struct StaticSearch {
    std::vector<std::string> texts;
    bool icon = false;
};

// Sorts the visible static controls into texts and icons. Hidden ones are passed over, and the
// texts keep the order of enumeration.
BOOL CALLBACK findStatics(HWND child, LPARAM parameter) {
    auto& search = *reinterpret_cast<StaticSearch*>(parameter);
    if (className(child) != "Static" || !IsWindowVisible(child)) return TRUE;
    // The type of a static control is a number in the low bits of its style, not a flag, so it is
    // masked out and compared as a whole.
    if ((windowStyle(child) & SS_TYPEMASK) == SS_ICON) {
        // A message box without an icon may keep an empty icon control.
        if (SendMessageA(child, STM_GETICON, 0, 0) != 0) search.icon = true;
    } else {
        search.texts.push_back(windowText(child));
    }
    return TRUE;
}

StaticSearch findStaticsOf(HWND window) {
    StaticSearch search;
    EnumChildWindows(window, findStatics, reinterpret_cast<LPARAM>(&search));
    return search;
}

}  // namespace

std::vector<std::string> staticTexts(HWND window) {
    return findStaticsOf(window).texts;
}

// Empty static texts are skipped; a box without other text gives an empty string.
std::string messageText(HWND box) {
    for (const std::string& text : staticTexts(box))
        if (!text.empty()) return text;
    return {};
}

bool messageHasIcon(HWND box) {
    return findStaticsOf(box).icon;
}

std::vector<std::string> comboEntries(HWND dialog, int id) {
    return entries(GetDlgItem(dialog, id), CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

// The result is -1 when no entry is selected.
int comboSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

std::vector<std::string> listEntries(HWND dialog, int id) {
    return entries(GetDlgItem(dialog, id), LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

int listSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0));
}

// A three-state box in its undetermined state counts as not checked.
bool isChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// CB_SETCURSEL does not notify the parent, so the notification that a user's choice would cause is
// sent by hand. Both messages are sent, not posted, so the dialog has handled the choice on
// return.
void chooseComboEntry(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// As with the combo box, LB_SETCURSEL stays silent and the dialog has to be told. It works on
// single-selection lists only.
void chooseListEntry(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Sending BM_CLICK would block here for as long as a modal dialog opened by the click stays open.
void clickButton(HWND dialog, int id) {
    PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Gives the dialog the command directly, without the button: the control handle in the last
// parameter is 0.
void postCommand(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void postSystemCommand(HWND window, WPARAM command) {
    PostMessageA(window, WM_SYSCOMMAND, command, 0);
}

// Sets the date by message and then steps it up and down by keyboard. The result is true only if
// the picker got the focus, left the date and came back to it.
bool setPickerDate(HANDLE process, HWND picker, WORD year, WORD month, WORD day) {
    SYSTEMTIME date = {};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    RemoteBlock remote(process, sizeof(date));
    remote.write(&date, sizeof(date));
    SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, remote.address());
    const auto showsTheDate = [&] {
        const SYSTEMTIME shown = pickerDate(process, picker);
        return shown.wYear == year && shown.wMonth == month && shown.wDay == day;
    };

    // A click on the first field gives the picker the keyboard; one step up and one
    // down leave the date as set, and each step is reported to the dialog. Each step
    // is waited for until the picker shows it.
    RECT rect = {};
    GetWindowRect(picker, &rect);
    // The point lies 6 pixels inside the left edge at half height: a picker from (100, 40) to
    // (200, 60) is clicked at (106, 50).
    clickAt({rect.left + 6, (rect.top + rect.bottom) / 2});
    const DWORD thread = GetWindowThreadProcessId(picker, nullptr);
    const bool focused = waitUntil(
        [&] {
            // GetFocus only knows the calling thread's own input queue, so the focus is asked of
            // the picker's thread. It may lie on a child window of the picker.
            GUITHREADINFO info = {};
            info.cbSize = sizeof(info);
            return GetGUIThreadInfo(thread, &info) &&
                   (info.hwndFocus == picker || IsChild(picker, info.hwndFocus));
        },
        5000);
    sendKey(VK_UP);
    // Without this wait the last check could pass on the date set at the start, before either key
    // was handled.
    const bool steppedUp = waitUntil([&] { return !showsTheDate(); }, 5000);
    sendKey(VK_DOWN);
    return focused && steppedUp && waitUntil(showsTheDate, 5000);
}

// The date starts as zeros and stays so if it cannot be read back, which matches no real date.
SYSTEMTIME pickerDate(HANDLE process, HWND picker) {
    SYSTEMTIME date = {};
    RemoteBlock remote(process, sizeof(date));
    SendMessageA(picker, DTM_GETSYSTEMTIME, 0, remote.address());
    remote.read(&date, sizeof(date));
    return date;
}

namespace {

// Stops at the first edit control. If there is none, the caller's handle keeps the value it had.
BOOL CALLBACK findEdit(HWND child, LPARAM parameter) {
    if (className(child) != "Edit") return TRUE;
    *reinterpret_cast<HWND*>(parameter) = child;
    return FALSE;
}

}  // namespace

// Fills in the name and confirms the dialog. The result is true once the dialog has closed; a
// missing dialog, name box or question gives false.
bool saveAs(DWORD processId, const std::string& fileName, bool replaceExisting) {
    HWND dialog = waitForWindow(processId, "Save As");
    if (dialog == nullptr) return false;
    // The file name box: the edit inside control 0x47C (a combo box), or edit 0x480.
    HWND box = GetDlgItem(dialog, 0x47C);
    if (box != nullptr) {
        // The search starts from box and writes into it. Without an edit inside, box stays the
        // combo box and the class check below turns it down.
        EnumChildWindows(box, findEdit, reinterpret_cast<LPARAM>(&box));
    } else {
        box = GetDlgItem(dialog, 0x480);
    }
    if (box == nullptr || className(box) != "Edit") {
        std::fprintf(stderr, "no file name box in the save dialog:\n%s",
                     describeChildren(dialog).c_str());
        return false;
    }
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fileName.c_str()));
    clickButton(dialog, IDOK);
    // The caller must know whether the file exists: with replaceExisting set, a question that does
    // not come within 15 seconds counts as failure.
    if (replaceExisting) {
        // The dialog asks in a box of its own title whether to replace the file.
        struct Question {
            DWORD processId;
            HWND dialog;
            HWND found = nullptr;
        } question{processId, dialog};
        // A lambda without captures converts to the function pointer EnumWindows takes, so its
        // state travels through the LPARAM.
        const auto findQuestion = [](HWND window, LPARAM parameter) -> BOOL {
            auto& search = *reinterpret_cast<Question*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // The question is recognized by its Yes button, as its title may equal that of the
            // dialog, which is itself excluded.
            if (owner == search.processId && window != search.dialog && IsWindowVisible(window) &&
                GetDlgItem(window, IDYES) != nullptr)
                search.found = window;
            return TRUE;
        };
        if (!waitUntil(
                [&] {
                    EnumWindows(findQuestion, reinterpret_cast<LPARAM>(&question));
                    return question.found != nullptr;
                },
                15000))
            return false;
        postCommand(question.found, IDYES);
    }
    return waitUntilClosed(dialog);
}

namespace {

BOOL CALLBACK findTree(HWND child, LPARAM parameter) {
    if (className(child) != WC_TREEVIEWA) return TRUE;
    *reinterpret_cast<HWND*>(parameter) = child;
    return FALSE;
}

// Gives null when there is no such relative. The item handle belongs to the other process and
// serves only as a value for further messages.
HTREEITEM treeItem(HWND tree, WPARAM relation, HTREEITEM from) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
}

// Structure and text buffer share one remote block, so one write and one read carry both. The
// layout is that of this build, so both processes need the same pointer size. A failed transfer
// gives an empty text.
std::string treeItemText(HANDLE process, HWND tree, HTREEITEM item) {
    struct Item {
        TVITEMA item;
        char text[MAX_PATH];
    };
    RemoteBlock block(process, sizeof(Item));
    Item local = {};
    local.item.mask = TVIF_TEXT;
    local.item.hItem = item;
    // The tree writes through this pointer in its own process, so it must be the remote address of
    // text, not that of local.text.
    local.item.pszText = reinterpret_cast<char*>(block.address()) + offsetof(Item, text);
    local.item.cchTextMax = MAX_PATH;
    if (!block.write(&local, sizeof(local))) return {};
    SendMessageA(tree, TVM_GETITEMA, 0, block.address());
    if (!block.read(&local, sizeof(local))) return {};
    // Makes sure that the text ends within the buffer, even if it filled it entirely.
    local.text[MAX_PATH - 1] = '\0';
    return local.text;
}

// The first child of the expanded item whose text passes the test.
template <typename Test>
HTREEITEM findChild(HANDLE process, HWND tree, HTREEITEM parent, Test matches) {
    // A folder tree may add the children of an item only when it is expanded, so this has to come
    // before the first child is asked for.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    for (HTREEITEM child = treeItem(tree, TVGN_CHILD, parent); child != nullptr;
         child = treeItem(tree, TVGN_NEXT, child)) {
        if (matches(treeItemText(process, tree, child))) return child;
    }
    return nullptr;
}

// Ignores case under the invariant locale, so the result does not depend on the user's language;
// -1 tells that the strings end in a null.
bool sameName(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_EQUAL;
}

}  // namespace

// Walks down the tree one folder name at a time, selects the item reached and confirms. The folder
// must begin with a drive, as in "C:\Data"; other forms are refused before anything is selected.
bool chooseFolder(HANDLE process, HWND browser, const std::string& folder) {
    HWND tree = nullptr;
    EnumChildWindows(browser, findTree, reinterpret_cast<LPARAM>(&tree));
    if (tree == nullptr || folder.size() < 2 || folder[1] != ':') return false;
    // The drive stands below the desktop, or below the computer one level further.
    const std::string drive = folder.substr(0, 2);
    // For drive C: this accepts a label such as "Local Disk (C:)" as well as plain "C:" or "C:\".
    auto isDrive = [&drive](const std::string& text) {
        return text.find("(" + drive + ")") != std::string::npos || sameName(text, drive) ||
               sameName(text, drive + "\\");
    };
    const HTREEITEM root = treeItem(tree, TVGN_ROOT, nullptr);
    HTREEITEM item = findChild(process, tree, root, isDrive);
    // Runs only if the drive was not found directly below the root, and ends as soon as it is
    // found.
    for (HTREEITEM child = treeItem(tree, TVGN_CHILD, root); item == nullptr && child != nullptr;
         child = treeItem(tree, TVGN_NEXT, child)) {
        if (treeItemText(process, tree, child).find("Computer") != std::string::npos)
            item = findChild(process, tree, child, isDrive);
    }
    // Skips "C:\". For "C:\Data\Palm" the loop takes "Data" from 3 to 7, then "Palm" from 8 to 12.
    // A backslash at the end adds no further name, and "C:\" alone selects the drive itself.
    std::size_t begin = 3;
    while (item != nullptr && begin < folder.size()) {
        std::size_t end = folder.find('\\', begin);
        if (end == std::string::npos) end = folder.size();
        const std::string name = folder.substr(begin, end - begin);
        item = findChild(process, tree, item,
                         [&name](const std::string& text) { return sameName(text, name); });
        begin = end + 1;
    }
    if (item == nullptr) {
        std::fprintf(stderr, "no tree item for %s\n", folder.c_str());
        return false;
    }
    // The selection is sent and so is complete before the posted click on OK is handled.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    clickButton(browser, IDOK);
    return waitUntilClosed(browser);
}

// Uses a posted selection change as a marker: posted messages are taken in order, so once it
// shows, those posted earlier to the same thread have been taken too. The edit needs at least one
// character, or the selection cannot grow to one.
bool waitForPostedMessages(HWND dialog, int editId) {
    HWND edit = GetDlgItem(dialog, editId);
    // EM_GETSEL packs the start into the low word and the end into the high word, so
    // MAKELRESULT(0, 1) stands for the first character.
    const auto selection = [edit] { return SendMessageA(edit, EM_GETSEL, 0, 0); };
    // A selection of the first character, or of none when that one is already chosen.
    const WPARAM end = selection() == MAKELRESULT(0, 1) ? 0 : 1;
    PostMessageA(edit, EM_SETSEL, 0, static_cast<LPARAM>(end));
    return waitUntil([&] { return selection() == MAKELRESULT(0, end); }, 15000);
}

namespace {

// The window's pixels as the screen shows them, bottom row first; empty when the
// window has no area.
std::string capture(HWND window, BITMAPINFOHEADER& header) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return {};

    header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;  // bottom-up, as a BMP file stores it
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows of a bitmap are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride
    // of 16, while 4 pixels take 12 and need no padding.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    header.biSizeImage = stride * static_cast<DWORD>(height);

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    // At 24 bits per pixel there is no colour table, so the header alone can serve as the
    // BITMAPINFO.
    HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const bool copied =
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
    // GDI may hold drawing calls back in a batch; they must be carried out before the pixels are
    // read through bits.
    GdiFlush();
    std::string pixels;
    // The pixel memory belongs to the bitmap, so it is copied before the bitmap is deleted.
    if (copied) pixels.assign(static_cast<const char*>(bits), header.biSizeImage);

    // A bitmap must not be deleted while it is selected into a device context, so the previous one
    // goes back in first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

bool saveScreenshot(HWND window, const std::string& path) {
    // The window comes to the front and is painted anew; the picture is taken once two
    // captures in a row agree, so that it shows the painting finished.
    SetForegroundWindow(window);
    // The outcome is not checked: if the window does not come to the front in time, the picture is
    // still taken from the screen as it is.
    waitUntil([window] { return GetForegroundWindow() == window; }, 2000);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    BITMAPINFOHEADER header = {};
    std::string pixels = capture(window, header);
    // If no two captures agree within two seconds, the last one is used. Two empty captures agree
    // as well, and the check below then gives false.
    waitUntil(
        [&] {
            std::string again = capture(window, header);
            const bool same = again == pixels;
            pixels = std::move(again);
            return same;
        },
        2000);
    if (pixels.empty()) return false;

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    // The pixels follow both headers directly, at 14 + 40 = 54 bytes. A picture 5 wide and 2 high
    // has 2 rows of 16 bytes, so bfSize is 86.
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // A file that could not be opened also gives false here, since the stream stays in its failed
    // state.
    return static_cast<bool>(out);
}

}  // namespace zyn::gui
