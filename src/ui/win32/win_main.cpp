// Entry of the Windows program: help request, options, backup folder, the main
// dialog, and the options file written after it.

#include <windows.h>
// commctrl.h builds on the types of windows.h.
#include <commctrl.h>

#include <sstream>
#include <string>
#include <string_view>

#include "db/backup_folder.h"
#include "folder_browser.h"
#include "main_dialog.h"
#include "message_boxes.h"
#include "program_state.h"
#include "resource_ids.h"
#include "ui/option_language.h"
#include "ui/startup_logic.h"

namespace zyn::win {

namespace {

std::string programFilePath() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

// Options come from the options file when it can be read, else from the arguments.
void applyStartupOptions(std::string_view argumentText) {
    std::istringstream source(readOptionSource(optionsFilePath, argumentText).text);
    // Options the grammar passed over are ignored without a word.
    applyOptionTokens(readOptionTokens(source),
                      OptionTargets{exportSettings, csvOutputPath, qifOutputPath, backupFolder});
    appendFolderSeparator(backupFolder);
}

}  // namespace

int runGui(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_DATE_CLASSES;
    if (!InitCommonControlsEx(&controls)) {
        showErrorMessage(nullptr, kCommonControlsFailedMessage);
        return kExitCommonControlsFailed;
    }

    showBackupLoadMessages(loadBackup(backupFolder, listDatabase, transactionDatabase));

    moduleInstance = instance;
    const INT_PTR result =
        DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, mainDialogProc, 0);
    writeOptionsFile(optionsFilePath, exportSettings, backupFolder);
    return static_cast<int>(result);
}

int startProgram(HINSTANCE instance, std::string_view argumentText) {
    usageText = buildUsageText(programWord(GetCommandLineA()));
    if (isHelpRequest(argumentText)) {
        showHelpMessage(usageText);
        return kExitHelpShown;
    }

    optionsFilePath = optionsFilePathBeside(programFilePath());
    applyStartupOptions(argumentText);

    if (!backupFilesPresent(backupFolder) && !browseForBackupFolder(nullptr))
        return kExitNoBackupFolder;
    return runGui(instance);
}

}  // namespace zyn::win

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR argumentText, int) {
    return zyn::win::startProgram(instance, argumentText != nullptr ? argumentText : "");
}
