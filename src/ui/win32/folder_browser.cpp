#include "folder_browser.h"

#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "db/backup_folder.h"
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
