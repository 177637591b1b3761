/*
 * Wraps MessageBoxA for the program's captions and icons, and shows the user what came of a backup
 * load. Both load functions build the same report with backupLoadReport and take different halves
 * of it, the errors or the warnings, so a caller that wants everything shown calls both.
 * DialogExportPrompts passes an export button's questions and messages on to the free functions.
 */
#include "message_boxes.h"

#include "export/backup_report.h"
#include "save_file_choice.h"
#include "ui/startup_logic.h"

namespace zyn::win {

void showErrorMessage(HWND owner, std::string_view message) {
    // A string_view need not end in a null character, which MessageBoxA relies on, so the text is
    // copied first.
    const std::string text(message);
    MessageBoxA(owner, text.c_str(), std::string(kErrorCaption).c_str(), MB_ICONERROR | MB_OK);
}

void showCompletedMessage(HWND owner) {
    MessageBoxA(owner, std::string(kCompletedMessage).c_str(), std::string(kDoneCaption).c_str(),
                MB_OK);
}

void showHelpMessage(const std::string& text) {
    MessageBoxA(nullptr, text.c_str(), std::string(kHelpCaption).c_str(), MB_OK);
}

void showLoadErrors(const BackupLoad& load) {
    for (const std::string& error : backupLoadReport({}, load, ReportFrame::WindowsLoad).errors) {
        showErrorMessage(nullptr, error);
    }
}

void showLoadWarning(HWND mainDialog, const BackupLoad& load) {
    // The damaged files' reports together, one line each, in one box.
    std::string warning;
    for (const std::string& line : backupLoadReport({}, load, ReportFrame::WindowsLoad).warnings) {
        if (!warning.empty()) warning += "\n";
        warning += line;
    }
    if (warning.empty()) return;
    MessageBoxA(mainDialog, warning.c_str(), std::string(kWarningCaption).c_str(),
                MB_ICONWARNING | MB_OK);
}

SaveFileChoice DialogExportPrompts::chooseSaveFile(const std::string& filterList) {
    SaveFileChoice choice;
    // The win:: is needed because the member function of the same name hides the free one.
    choice.path = win::chooseSaveFile(nullptr, filterList, state_.lastSaveFolder,
                                      state_.saveFilterIndex, choice.cancelled);
    return choice;
}

void DialogExportPrompts::showError(std::string_view message) {
    showErrorMessage(dialog_, message);
}

void DialogExportPrompts::showCompleted() {
    showCompletedMessage(dialog_);
}

}  // namespace zyn::win
