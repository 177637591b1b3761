#include "main_dialog.h"

#include <commctrl.h>

#include <cstdint>

#include "dialog_controls.h"
#include "export/value_format.h"
#include "folder_browser.h"
#include "message_boxes.h"
#include "program_state.h"
#include "qif_type_dialog.h"
#include "resource_ids.h"
#include "ui/dialog_logic.h"
#include "ui/startup_logic.h"

namespace zyn::win {

namespace {

// A command of no control: the main dialog shows the start-up load's warning.
constexpr int kShowLoadWarning = 0x7F00;

// Sets the date setting from the picker's date; a picker without a valid date
// leaves it as it is.
void readPickerDate(HWND picker, std::uint32_t& date) {
    SYSTEMTIME time = {};
    if (SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID)
        return;
    date = static_cast<std::uint32_t>(dayNumber(static_cast<std::int8_t>(time.wMonth),
                                                static_cast<std::int8_t>(time.wDay),
                                                static_cast<std::int32_t>(time.wYear)));
}

template <typename Entries>
void fillList(HWND dialog, int id, const Entries& entries, int selection) {
    insertEntries(GetDlgItem(dialog, id), CB_INSERTSTRING, entries);
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

// Refills the account list from the loaded list database and selects accountName's
// entry ("All" when no entry has that name).
void fillAccountCombo(HWND dialog, ProgramState& state) {
    const AccountList list = fillAccountList(state.listDatabase, state.exportSettings.accountName);
    if (SendDlgItemMessageA(dialog, IDC_ACCOUNT, CB_GETCOUNT, 0, 0) > 0)
        SendDlgItemMessageA(dialog, IDC_ACCOUNT, CB_RESETCONTENT, 0, 0);
    fillList(dialog, IDC_ACCOUNT, list.entries, list.selection);
}

void initialise(HWND dialog, ProgramState& state) {
    SetDlgItemTextA(dialog, IDC_BACKUP_FOLDER, state.backupFolder.c_str());
    fillAccountCombo(dialog, state);
    setCheckBox(dialog, IDC_OPENING_BALANCE, state.exportSettings.exportOpeningBalance);
    setCheckBox(dialog, IDC_CLEARED_ONLY, state.exportSettings.clearedOnly);
    setCheckBox(dialog, IDC_RECONCILED_ONLY, state.exportSettings.reconciledOnly);
    fillList(dialog, IDC_DATE_FORMAT, kDateFormatEntries, dateFormatIndex(state.exportSettings));
    fillList(dialog, IDC_TIME_FORMAT, kTimeFormatEntries, timeFormatIndex(state.exportSettings));
    fillList(dialog, IDC_DECIMAL_SYMBOL, kDecimalSymbolEntries,
             openDecimalSymbolList(state.exportSettings));
    centreOnWorkArea(dialog);
    // The pickers start at today; whatever the options said is replaced.
    readPickerDate(GetDlgItem(dialog, IDC_FROM_DATE), state.exportSettings.fromDate);
    readPickerDate(GetDlgItem(dialog, IDC_TO_DATE), state.exportSettings.toDate);
    // The start-up load's warning, once the dialog that owns it is on the screen.
    PostMessageA(dialog, WM_COMMAND, kShowLoadWarning, 0);
}

void browse(HWND dialog, ProgramState& state) {
    if (!browseForBackupFolder(dialog, state.backupFolder)) return;
    SetDlgItemTextA(dialog, IDC_BACKUP_FOLDER, state.backupFolder.c_str());
    state.backupLoad =
        loadBackup(state.backupFolder, state.listDatabase, state.transactionDatabase);
    showLoadErrors(state.backupLoad);
    showLoadWarning(dialog, state.backupLoad);
    fillAccountCombo(dialog, state);
}

void toggle(HWND dialog, int id, bool& setting) {
    setting = !setting;
    setCheckBox(dialog, id, setting);
}

bool handleCommand(HWND dialog, ProgramState& state, int id, int notification) {
    const bool selectionChanged = notification == CBN_SELCHANGE;
    switch (id) {
        case kShowLoadWarning:
            // A dialog box is first shown when its message loop goes idle, and this
            // message, posted while it was set up, comes before that: shown first, the
            // dialog stands behind the box it owns.
            ShowWindow(dialog, SW_SHOW);
            UpdateWindow(dialog);
            showLoadWarning(dialog, state.backupLoad);
            return true;
        case IDC_EXIT:
            EndDialog(dialog, 0);
            return true;
        case IDC_BROWSE:
            browse(dialog, state);
            return true;
        case IDC_ACCOUNT:
            if (!selectionChanged) return false;
            applyAccountChoice(state.listDatabase, state.exportSettings.accountName,
                               askList(dialog, IDC_ACCOUNT, CB_GETCURSEL),
                               askList(dialog, IDC_ACCOUNT, CB_GETCOUNT));
            return true;
        case IDC_CLEARED_ONLY:
            toggle(dialog, id, state.exportSettings.clearedOnly);
            return true;
        case IDC_RECONCILED_ONLY:
            toggle(dialog, id, state.exportSettings.reconciledOnly);
            return true;
        case IDC_OPENING_BALANCE:
            toggle(dialog, id, state.exportSettings.exportOpeningBalance);
            return true;
        case IDC_DATE_FORMAT:
            if (!selectionChanged) return false;
            applyDateFormatIndex(state.exportSettings, askList(dialog, id, CB_GETCURSEL));
            return true;
        case IDC_TIME_FORMAT:
            if (!selectionChanged) return false;
            applyTimeFormatIndex(state.exportSettings, askList(dialog, id, CB_GETCURSEL));
            return true;
        case IDC_DECIMAL_SYMBOL:
            if (!selectionChanged) return false;
            applyDecimalSymbolIndex(state.exportSettings, askList(dialog, id, CB_GETCURSEL));
            return true;
        case IDC_CSV_EXPORT: {
            ExportContext context = state.exportContext();
            DialogExportPrompts prompts(dialog, state);
            runCsvExportButton(context, prompts);
            return true;
        }
        case IDC_QIF_EXPORT:
            // No owner: the main dialog stays usable while the QIF dialog is open.
            openDialog(state, IDD_QIF_ACCOUNT_TYPES, nullptr, qifAccountTypeDialogProc);
            return true;
        default:
            return false;  // also Enter and Escape: the keyboard does not end the dialog
    }
}

bool handleNotify(ProgramState& state, const NMHDR& header) {
    if (header.code != DTN_DATETIMECHANGE) return false;
    if (header.idFrom == IDC_FROM_DATE) {
        readPickerDate(header.hwndFrom, state.exportSettings.fromDate);
    } else if (header.idFrom == IDC_TO_DATE) {
        readPickerDate(header.hwndFrom, state.exportSettings.toDate);
    } else {
        return false;
    }
    return true;
}

}  // namespace

INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static constexpr DialogHandlers handlers{initialise, handleCommand, handleNotify};
    return handleDialogMessage(handlers, dialog, message, wParam, lParam);
}

}  // namespace zyn::win
