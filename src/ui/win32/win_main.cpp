// Entry of the Windows program: help request, options, backup folder, the main
// dialog, and the options file written after it.

#include <windows.h>
// commctrl.h builds on the types of windows.h.
#include <commctrl.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "db/backup_folder.h"
#include "folder_browser.h"
#include "main_dialog.h"
#include "message_boxes.h"
#include "options/option_grammar.h"
#include "options/option_tokens.h"
#include "program_state.h"
#include "resource_ids.h"
#include "ui/options_file.h"
#include "ui/startup_logic.h"
#include "ui/usage_text.h"

namespace zyn::win {

namespace {

std::string programFilePath() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

// Options come from the options file when it can be read, else from the arguments.
void applyStartupOptions(ProgramState& state, std::string_view argumentText) {
    std::istringstream source(readOptionSource(state.optionsFilePath, argumentText).text);
    // Options the grammar passed over are ignored without a word.
    applyOptionTokens(readOptionTokens(source),
                      OptionTargets{state.exportSettings, state.csvOutputPath, state.qifOutputPath,
                                    state.backupFolder});
    appendFolderSeparator(state.backupFolder);
}

}  // namespace

// The program's window part, owning the state for the rest of the run: loads the
// backup, shows the main dialog, then writes the options file.
int runGui(ProgramState state) {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_DATE_CLASSES;
    if (!InitCommonControlsEx(&controls)) {
        showErrorMessage(nullptr, kCommonControlsFailedMessage);
        return kExitCommonControlsFailed;
    }

    // The errors come before the main dialog; its warning comes once the dialog shows.
    state.backupLoad =
        loadBackup(state.backupFolder, state.listDatabase, state.transactionDatabase);
    showLoadErrors(state.backupLoad);

    const INT_PTR result = openDialog(state, IDD_MAIN, nullptr, mainDialogProc);
    // A failed write goes unreported on purpose: the program has no message for it,
    // and it ends with the dialog's result all the same.
    writeOptionsFile(state.optionsFilePath, state.exportSettings, state.backupFolder);
    return static_cast<int>(result);
}

int startProgram(HINSTANCE instance, std::string_view argumentText) {
    if (hasQuestionMarkFirstOrSecond(argumentText)) {
        showHelpMessage(buildUsageText(programWord(GetCommandLineA())));
        return kExitHelpShown;
    }

    ProgramState state;
    state.moduleInstance = instance;
    state.optionsFilePath = optionsFilePathBeside(programFilePath());
    applyStartupOptions(state, argumentText);

    if (!backupFilesPresent(state.backupFolder) &&
        !browseForBackupFolder(nullptr, state.backupFolder))
        return kExitNoBackupFolder;
    return runGui(std::move(state));
}

}  // namespace zyn::win

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR argumentText, int) {
    return zyn::win::startProgram(instance, argumentText != nullptr ? argumentText : "");
}
