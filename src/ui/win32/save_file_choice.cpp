/*
 * Fills the request for the common save dialog and carries its answer back. The folder and the
 * filter index go both ways: they set how the dialog starts, and take over the new values after a
 * choice.
 */
#include "save_file_choice.h"

#include <commdlg.h>
#include <direct.h>

#include "ui/dialog_logic.h"

namespace zyn::win {

std::string chooseSaveFile(HWND owner, const std::string& filterList, std::string& lastSaveFolder,
                           int& filterIndex, bool& cancelled) {
    if (lastSaveFolder.empty()) {
        char currentFolder[MAX_PATH] = {};
        if (_getcwd(currentFolder, MAX_PATH) != nullptr) lastSaveFolder = currentFolder;
    }

    // The dialog reads this buffer as the suggested name, so it must start out empty.
    char fileName[MAX_PATH] = {};
    char fileTitle[MAX_PATH] = {};
    OPENFILENAMEA request = {};
    // The form without the places bar fields.
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = owner;
    // Windows expects null-terminated pairs closed by one more null; filterList must hold the
    // inner nulls itself.
    request.lpstrFilter = filterList.c_str();
    request.nFilterIndex = static_cast<DWORD>(filterIndex);
    request.lpstrFile = fileName;
    request.nMaxFile = MAX_PATH;
    request.lpstrFileTitle = fileTitle;
    request.nMaxFileTitle = MAX_PATH;
    request.lpstrInitialDir = lastSaveFolder.c_str();
    request.Flags = OFN_OVERWRITEPROMPT;

    // A dialog that fails also returns zero, and counts as cancelled.
    if (!GetSaveFileNameA(&request)) {
        cancelled = true;
        return {};
    }
    filterIndex = static_cast<int>(request.nFilterIndex);
    rememberSaveFolder(lastSaveFolder, fileName, fileTitle);
    cancelled = false;
    return fileName;
}

}  // namespace zyn::win
