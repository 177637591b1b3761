#include "folder_browser.h"

#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "db/backup_folder.h"
#include "export/backup_search.h"
#include "message_boxes.h"

namespace zyn::win {

namespace {

constexpr char kBrowsePrompt[] =
    "Select the folder where you ZYN backup files (ZYNListDB.pdb and ZYNTransDB.pdb) are "
    "located.";

// The shell's browser expects COM on the calling thread.
class ComScope {
  public:
    ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope() {
        if (initialised_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    bool initialised_;
};

// The newest backup in the usual places, without its trailing backslash, which the
// browser does not take; empty when none is found.
std::string newestBackupFolder() {
    const std::vector<FoundBackup> found =
        findBackups(usualBackupPlaces(kThisPlatform, currentPlaceEnvironment()));
    if (found.empty()) return {};
    std::string folder = found.front().folder;
    if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

// Opens the browser at the folder its data names.
int CALLBACK selectStartFolder(HWND browser, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data != 0)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

}  // namespace

bool browseForBackupFolder(HWND owner, std::string& backupFolder) {
    ComScope com;
    char path[MAX_PATH] = {};
    BROWSEINFOA request = {};
    request.hwndOwner = owner;
    request.pidlRoot = nullptr;
    request.pszDisplayName = path;
    request.lpszTitle = kBrowsePrompt;
    // The browser lists files too, so the user sees the backup files in a folder.
    request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_BROWSEINCLUDEFILES;
    const std::string startFolder = newestBackupFolder();
    if (!startFolder.empty()) {
        request.lpfn = selectStartFolder;
        request.lParam = reinterpret_cast<LPARAM>(startFolder.c_str());
    }

    LPITEMIDLIST item = SHBrowseForFolderA(&request);
    if (item == nullptr) return false;
    const bool hasPath = SHGetPathFromIDListA(item, path) != FALSE;
    CoTaskMemFree(item);
    if (!hasPath) return false;

    const std::string previousFolder = backupFolder;
    backupFolder = path;
    appendFolderSeparator(backupFolder);
    if (backupFilesPresent(backupFolder)) return true;

    showErrorMessage(owner, kBackupFilesMissingMessage);
    backupFolder = previousFolder;
    return false;
}

}  // namespace zyn::win
