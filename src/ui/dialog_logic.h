#pragma once

// What the dialogs' controls mean: which list entry stands for which setting, which
// account an entry selects, where a dialog is placed, and what the export buttons do.
// The Windows dialog procedures only move these values in and out of their controls.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/backup_loader.h"
#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_settings.h"

namespace zyn {

inline constexpr std::string_view kErrorCaption = "Error";
inline constexpr std::string_view kDoneCaption = "Done";
inline constexpr std::string_view kCompletedMessage = "Operation completed!";
inline constexpr std::string_view kNoOutputFileMessage = "Need to specify an output file";
inline constexpr std::string_view kWriteFailedMessage = "Unable to write the output file";
inline constexpr std::string_view kAllAccountsEntry = "All";

// --- Main dialog lists -------------------------------------------------------------

// Index = 6 * (two-digit year) + 3 * (day first) + separator code ("/", "-", ".").
inline constexpr std::array<std::string_view, 12> kDateFormatEntries = {
    "MM/DD/YYYY", "MM-DD-YYYY", "MM.DD.YYYY", "DD/MM/YYYY", "DD-MM-YYYY", "DD.MM.YYYY",
    "MM/DD/YY",   "MM-DD-YY",   "MM.DD.YY",   "DD/MM/YY",   "DD-MM-YY",   "DD.MM.YY"};
inline constexpr std::array<std::string_view, 3> kTimeFormatEntries = {"HH:MM", "HH.MM", "HH,MM"};
inline constexpr std::array<std::string_view, 2> kDecimalSymbolEntries = {"1000.00", "1000,00"};

// The date format entry the settings select; a separator outside the list counts as "/".
int dateFormatIndex(const ExportSettings& settings);
void applyDateFormatIndex(ExportSettings& settings, int index);

int timeFormatIndex(const ExportSettings& settings);
void applyTimeFormatIndex(ExportSettings& settings, int index);

// The decimal list's entry when the dialog opens. Any symbol other than "," is
// replaced by "." here, so the setting always matches a list entry.
int openDecimalSymbolList(ExportSettings& settings);
void applyDecimalSymbolIndex(ExportSettings& settings, int index);

// The account list: "All", every account's name in database order, the unfiled label.
struct AccountList {
    std::vector<std::string> entries;
    int selection = 0;
};

// Builds the list and selects the entry of accountName: the unfiled label when it
// matches, else the last account of that name, else "All" (and accountName becomes "All").
AccountList fillAccountList(const ListDatabase& listDb, std::string& accountName);

// The user picked entry `index` of a list that holds `entryCount` entries. An index
// outside the list, or one that names no account, changes nothing.
void applyAccountChoice(const ListDatabase& listDb, std::string& accountName, int index,
                        int entryCount);

// --- Placement -----------------------------------------------------------------------

struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The top-left corner that centres the window on the work area; each half is an
// integer division truncating toward zero, so a larger window may start left of it.
ScreenPoint centredPosition(const ScreenRect& workArea, const ScreenRect& window);

// --- QIF account type dialog -----------------------------------------------------------

// Position = QifAccountType value.
inline constexpr std::array<std::string_view, 3> kQifAccountTypeEntries = {
    "Bank Account", "Credit Card", "Cash Account"};

struct QifDialogView {
    bool allAccounts = true;
    std::vector<std::string> accountEntries;
    int accountSelection = 0;
    int typeSelection = 0;
};

// The dialog's opening: resets the types (every one Bank) and the selected account
// when they do not fit the loaded accounts, then lists every account and the unfiled
// label (all accounts), or only the account that accountName names.
QifDialogView openQifAccountTypeDialog(const ListDatabase& listDb, std::string_view accountName,
                                       std::vector<QifAccountType>& types, int& selectedAccount);

// The account list's selection moved to `position` (all-accounts case only). Returns
// the type entry to show, or nothing when the position has no type entry: another
// dialog may have shortened the types since this list was filled.
std::optional<int> selectQifAccount(int position, const std::vector<QifAccountType>& types,
                                    int& selectedAccount);

// The type list's selection moved to `typePosition`. False, with nothing written,
// when either the type or the selected account lies outside its range.
bool selectQifAccountType(int typePosition, std::vector<QifAccountType>& types,
                          int selectedAccount);

// --- Save-file choice ------------------------------------------------------------------

// One filter for the save dialog: description and pattern, each ended by a NUL, and
// one more NUL ending the list.
std::string saveFileFilter(std::string_view description, std::string_view pattern);
inline constexpr std::string_view kCsvFilterDescription = "Excel CSV File (*.csv)";
inline constexpr std::string_view kCsvFilterPattern = "*.csv";
inline constexpr std::string_view kQifFilterDescription = "Quicken QIF File (*.qif)";
inline constexpr std::string_view kQifFilterPattern = "*.qif";

// After a choice: the chosen path without its file title, which leaves the folder
// with its trailing backslash. An empty title (or one longer than the path) keeps
// the folder as it was.
void rememberSaveFolder(std::string& lastSaveFolder, std::string_view chosenPath,
                        std::string_view fileTitle);

// --- Export buttons --------------------------------------------------------------------

struct SaveFileChoice {
    std::string path;
    bool cancelled = false;
};

// What an export button needs from the window system.
class ExportPrompts {
  public:
    virtual ~ExportPrompts() = default;
    virtual SaveFileChoice chooseSaveFile(const std::string& filterList) = 0;
    virtual void showError(std::string_view message) = 0;
    virtual void showCompleted() = 0;
};

// The program's state that an export reads and writes.
struct ExportContext {
    const ListDatabase& listDb;
    const TransactionDatabase& transDb;
    ExportSettings& settings;
    const std::string& backupFolder;
    std::string& csvOutputPath;
    std::string& qifOutputPath;
    std::vector<QifAccountType>& qifAccountTypes;
    const BackupLoad& load;  // the last load of the folder's databases
};

enum class ExportOutcome {
    FilesMissing,  // the backup files are gone: nothing asked, nothing written
    LoadFailed,    // a database of the folder failed to load: its message again, nothing written
    Cancelled,     // the save dialog was cancelled: nothing shown
    NoFileName,    // the save dialog gave an empty name
    WriteFailed,   // the output file could not be written completely
    Completed,
};

// "Excel CSV Export": check the backup files and their load, ask for the file, export,
// announce.
ExportOutcome runCsvExportButton(ExportContext& context, ExportPrompts& prompts);
// The QIF dialog's "Export": the same with the QIF file and the account types.
ExportOutcome runQifExportButton(ExportContext& context, ExportPrompts& prompts);

}  // namespace zyn
