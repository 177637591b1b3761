#pragma once

// The program's message boxes.

#include <windows.h>

#include <string>
#include <string_view>

#include "db/backup_loader.h"
#include "program_state.h"
#include "ui/dialog_logic.h"

namespace zyn::win {

// Caption "Error", the error icon and an OK button.
void showErrorMessage(HWND owner, std::string_view message);
// "Operation completed!", caption "Done", no icon.
void showCompletedMessage(HWND owner);
// The usage text, caption "Command Line Arguments", no icon, no owner.
void showHelpMessage(const std::string& text);

// What a load of the backup shows: the loaders' messages as error message boxes
// without an owner, and the damage as one warning box owned by the main dialog, so that
// it cannot hide behind it.
void showLoadErrors(const BackupLoad& load);
void showLoadWarning(HWND mainDialog, const BackupLoad& load);

// What the export buttons of a dialog ask and show: the save dialog without an
// owner, keeping its folder and filter in the program state; the messages owned by
// the dialog.
class DialogExportPrompts : public ExportPrompts {
  public:
    DialogExportPrompts(HWND dialog, ProgramState& state) : dialog_(dialog), state_(state) {}
    SaveFileChoice chooseSaveFile(const std::string& filterList) override;
    void showError(std::string_view message) override;
    void showCompleted() override;

  private:
    HWND dialog_;
    ProgramState& state_;
};

}  // namespace zyn::win
