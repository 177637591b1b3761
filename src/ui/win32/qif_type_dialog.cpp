/*
 * Runs the dialog that gives accounts their QIF account types. The function initialise fills both
 * lists, and handleCommand then works on the program state directly: the account list moves
 * qifSelectedAccount, the type list passes its choice on for that account, and the export button
 * runs on the same state. Both functions reach the window procedure through a DialogHandlers
 * table.
 */
#include "qif_type_dialog.h"

#include "dialog_controls.h"
#include "message_boxes.h"
#include "program_state.h"
#include "resource_ids.h"
#include "ui/dialog_logic.h"

namespace zyn::win {

namespace {

void initialise(HWND dialog, ProgramState& state) {
    const QifDialogView view =
        openQifAccountTypeDialog(state.listDatabase, state.exportSettings.accountName,
                                 state.qifAccountTypes, state.qifSelectedAccount);
    // The entries go in before the selection is set, because LB_SETCURSEL can only select an entry
    // that is already there.
    insertEntries(GetDlgItem(dialog, IDC_QIF_ACCOUNTS), LB_INSERTSTRING, view.accountEntries);
    SendDlgItemMessageA(dialog, IDC_QIF_ACCOUNTS, LB_SETCURSEL,
                        static_cast<WPARAM>(view.accountSelection), 0);
    insertEntries(GetDlgItem(dialog, IDC_QIF_TYPES), LB_INSERTSTRING, kQifAccountTypeEntries);
    SendDlgItemMessageA(dialog, IDC_QIF_TYPES, LB_SETCURSEL,
                        static_cast<WPARAM>(view.typeSelection), 0);
    centreOnWorkArea(dialog);
}

bool handleCommand(HWND dialog, ProgramState& state, int id, int notification) {
    switch (id) {
        case IDC_QIF_ACCOUNTS: {
            // Only the all-accounts list maps its positions onto the account types.
            if (notification != LBN_SELCHANGE || !isAllAccounts(state.exportSettings.accountName))
                return false;
            const int position = askList(dialog, IDC_QIF_ACCOUNTS, LB_GETCURSEL);
            // Without a type the type list keeps its selection. Setting it by message sends no
            // LBN_SELCHANGE, so showing an account's type does not come back here as a choice by
            // the user.
            if (const auto type =
                    selectQifAccount(position, state.qifAccountTypes, state.qifSelectedAccount))
                SendDlgItemMessageA(dialog, IDC_QIF_TYPES, LB_SETCURSEL, static_cast<WPARAM>(*type),
                                    0);
            return true;
        }
        case IDC_QIF_TYPES:
            if (notification != LBN_SELCHANGE) return false;
            selectQifAccountType(askList(dialog, IDC_QIF_TYPES, LB_GETCURSEL),
                                 state.qifAccountTypes, state.qifSelectedAccount);
            return true;
        case IDC_QIF_EXPORT_FILE: {
            ExportContext context = state.exportContext();
            DialogExportPrompts prompts(dialog, state);
            // Any outcome but a completed export leaves the dialog open, with its choices in place
            // for another try.
            if (runQifExportButton(context, prompts) == ExportOutcome::Completed)
                EndDialog(dialog, 0);
            return true;
        }
        case IDC_QIF_CANCEL:
            // Closing undoes nothing: the type choices went into the state as they were made.
            EndDialog(dialog, 0);
            return true;
        default:
            return false;
    }
}

}  // namespace

INT_PTR CALLBACK qifAccountTypeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static constexpr DialogHandlers handlers{initialise, handleCommand, nullptr};
    return handleDialogMessage(handlers, dialog, message, wParam, lParam);
}

}  // namespace zyn::win
