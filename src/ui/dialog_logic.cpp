/*
 * Turns settings into list positions and back for the dialogs, and carries an export from the
 * button press to its final message. The list functions mostly pair up, one reading a setting as
 * an index and one writing it back, so both halves must keep the numbering of the entry arrays in
 * the header. Both export buttons share one routine, which returns at the first step that fails.
 * The state belongs to the caller: settings, account name, types and paths come in by reference
 * and are changed in place.
 */
#include "ui/dialog_logic.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "db/backup_folder.h"
#include "export/backup_report.h"
#include "export/export_driver.h"
#include "export/file_roles.h"
#include "export/qif_type_positions.h"

namespace zyn {

namespace {

// Any other separator, "/" included, gives 0, so the code stays within 0 to 2 and cannot push the
// date index into the next group of three.
int separatorCode(const std::string& separator) {
    if (separator == "-") return 1;
    if (separator == ".") return 2;
    return 0;
}

// Negative positions are refused before the cast to unsigned; with a count of 0 no position is
// valid.
bool isValidPosition(int position, std::size_t count) {
    return position >= 0 && static_cast<std::size_t>(position) < count;
}

}  // namespace

// A two-digit year, day first and "-" give 6 + 3 + 1 = 10, the entry "DD-MM-YY".
int dateFormatIndex(const ExportSettings& settings) {
    return (settings.twoDigitYear ? 6 : 0) + (settings.monthFirst ? 0 : 3) +
           separatorCode(settings.dateSeparator);
}

// Undoes the sum by peeling off the year, then the order: 10 is at least 6, so the year has two
// digits; the remaining 4 is not below 3, so the day comes first; the last 1 is "-".
void applyDateFormatIndex(ExportSettings& settings, int index) {
    settings.twoDigitYear = index >= 6;
    const int withoutYear = settings.twoDigitYear ? index - 6 : index;
    settings.monthFirst = withoutYear < 3;
    const int code = settings.monthFirst ? withoutYear : withoutYear - 3;
    settings.dateSeparator = code == 2 ? "." : code == 1 ? "-" : "/";
}

// An unlisted separator shows as entry 0, but the setting itself keeps its value until an entry is
// applied.
int timeFormatIndex(const ExportSettings& settings) {
    if (settings.timeSeparator == ".") return 1;
    if (settings.timeSeparator == ",") return 2;
    return 0;
}

void applyTimeFormatIndex(ExportSettings& settings, int index) {
    settings.timeSeparator = index == 2 ? "," : index == 1 ? "." : ":";
}

int openDecimalSymbolList(ExportSettings& settings) {
    if (settings.decimalSymbol == ",") return 1;
    settings.decimalSymbol = ".";
    return 0;
}

void applyDecimalSymbolIndex(ExportSettings& settings, int index) {
    settings.decimalSymbol = index == 1 ? "," : ".";
}

AccountList fillAccountList(const ListDatabase& listDb, std::string& accountName) {
    AccountList list;
    list.entries.reserve(listDb.accounts.size() + 2);
    list.entries.emplace_back(kAllAccountsEntry);
    for (const Account& account : listDb.accounts) list.entries.push_back(account.name);
    list.entries.push_back(unfiledAccountLabel(listDb));

    // Where two accounts share the name, the first is the one meant, as for the QIF types.
    const QifTypePositions positions(listDb);
    // The unfiled position doubles as the answer for a name that no account has, which is why the
    // label is compared separately below.
    const std::size_t position = positions.positionOf(accountName);
    // The label is tested first, so it wins over an account that happens to bear the same name.
    if (list.entries.back() == accountName) {
        list.selection = static_cast<int>(list.entries.size() - 1);
    } else if (position != positions.unfiledPosition()) {
        // Entry 0 is "All", so the account at position 2 is entry 3.
        list.selection = static_cast<int>(position) + 1;
    } else {
        list.selection = 0;
        accountName = kAllAccountsEntry;
    }
    return list;
}

void applyAccountChoice(const ListDatabase& listDb, std::string& accountName, int index,
                        int entryCount) {
    // Also catches -1, which a Windows list reports when nothing is selected.
    if (index < 0 || index >= entryCount) return;
    if (index == 0) {
        accountName = kAllAccountsEntry;
    } else if (index == entryCount - 1) {
        // The label is recognised by being last in the list as filled, so entryCount must be the
        // count of that list.
        accountName = unfiledAccountLabel(listDb);
    } else if (isValidPosition(index - 1, listDb.accounts.size())) {
        // The list may hold more entries than the database now has accounts, so the position is
        // checked again before indexing.
        accountName = listDb.accounts[static_cast<std::size_t>(index - 1)].name;
    }
}

ScreenPoint centredPosition(const ScreenRect& workArea, const ScreenRect& window) {
    // Wide arithmetic: the differences of two 32-bit coordinates may not fit in 32 bits.
    auto start = [](std::int64_t areaLow, std::int64_t areaHigh, std::int64_t windowLow,
                    std::int64_t windowHigh) {
        // Only the window's size counts, not where it stands: in an area from 0 to 1920, a window
        // from 100 to 900 starts at (1920 - 800) / 2 = 560.
        return static_cast<std::int32_t>(areaLow +
                                         ((areaHigh - areaLow) - (windowHigh - windowLow)) / 2);
    };
    return {start(workArea.left, workArea.right, window.left, window.right),
            start(workArea.top, workArea.bottom, window.top, window.bottom)};
}

QifDialogView openQifAccountTypeDialog(const ListDatabase& listDb, std::string_view accountName,
                                       std::vector<QifAccountType>& types, int& selectedAccount) {
    const QifTypePositions positions(listDb);
    // This must come before the types are indexed at the end; either mismatch resets both the
    // types and the selection.
    if (!positions.fits(types) || !isValidPosition(selectedAccount, positions.count())) {
        selectedAccount = 0;
        positions.reset(types);
    }

    QifDialogView view;
    view.allAccounts = isAllAccounts(accountName);
    if (view.allAccounts) {
        for (std::size_t i = 0; i < positions.count(); ++i)
            view.accountEntries.emplace_back(positions.nameAt(i));
        view.accountSelection = selectedAccount;
    } else {
        const std::size_t position = positions.positionOf(accountName);
        // The list shows a single entry, but selectedAccount holds the account's position among
        // all types, so that selectQifAccountType writes to the right element.
        selectedAccount = static_cast<int>(position);
        view.accountEntries.emplace_back(positions.nameAt(position));
        view.accountSelection = 0;
    }
    view.typeSelection = static_cast<int>(types[static_cast<std::size_t>(selectedAccount)]);
    return view;
}

std::optional<int> selectQifAccount(int position, const std::vector<QifAccountType>& types,
                                    int& selectedAccount) {
    if (!isValidPosition(position, types.size())) return std::nullopt;
    selectedAccount = position;
    return static_cast<int>(types[static_cast<std::size_t>(position)]);
}

bool selectQifAccountType(int typePosition, std::vector<QifAccountType>& types,
                          int selectedAccount) {
    // Both checks precede the write, so the cast can only yield a type that has an entry.
    if (!isValidPosition(typePosition, kQifAccountTypeEntries.size())) return false;
    if (!isValidPosition(selectedAccount, types.size())) return false;
    types[static_cast<std::size_t>(selectedAccount)] = static_cast<QifAccountType>(typePosition);
    return true;
}

// The NULs are pushed one by one because they count towards the string's length: "Text" and
// "*.txt" give 4 + 1 + 5 + 1 + 1 = 12 characters.
std::string saveFileFilter(std::string_view description, std::string_view pattern) {
    std::string filter;
    filter.append(description).push_back('\0');
    filter.append(pattern).push_back('\0');
    filter.push_back('\0');
    return filter;
}

void rememberSaveFolder(std::string& lastSaveFolder, std::string_view chosenPath,
                        std::string_view fileTitle) {
    if (fileTitle.empty() || fileTitle.size() > chosenPath.size()) return;
    // "C:\out\a.csv" with the title "a.csv" keeps 12 - 5 = 7 characters, "C:\out\".
    lastSaveFolder = chosenPath.substr(0, chosenPath.size() - fileTitle.size());
}

namespace {

// The fixed sentence, then the reason on a line of its own, worded as zynexport words it.
std::string writeFailedText(const std::string& reason) {
    std::string text(kWriteFailedMessage);
    if (!reason.empty()) text += "\n" + reason;
    return text;
}

ExportOutcome runExportButton(ExportContext& context, ExportPrompts& prompts, bool qif) {
    if (!backupFilesPresent(context.backupFolder)) {
        prompts.showError(kBackupFilesMissingMessage);
        return ExportOutcome::FilesMissing;
    }
    // A database that failed to load is empty: an export would write rows of "???" or
    // nothing at all, and call it done.
    if (!context.load.ok()) {
        for (const std::string& message :
             backupLoadReport(context.backupFolder, context.load, ReportFrame::WindowsExport)
                 .errors) {
            prompts.showError(message);
        }
        return ExportOutcome::LoadFailed;
    }
    const SaveFileChoice choice =
        prompts.chooseSaveFile(qif ? saveFileFilter(kQifFilterDescription, kQifFilterPattern)
                                   : saveFileFilter(kCsvFilterDescription, kCsvFilterPattern));
    std::string& outputPath = qif ? context.qifOutputPath : context.csvOutputPath;
    // The stored path is replaced even by an empty choice, so cancelling with no path clears the
    // earlier one.
    outputPath = choice.path;
    if (outputPath.empty()) {
        if (choice.cancelled) return ExportOutcome::Cancelled;
        prompts.showError(kNoOutputFileMessage);
        return ExportOutcome::NoFileName;
    }

    // The name is settled before the conflict check, so that the check sees the same path the
    // export will write.
    fixOutputFileName(outputPath, qif ? OutputFormat::Qif : OutputFormat::Csv);
    // A backup database is never written over: the export fails as any unwritable file.
    if (const std::optional<FileRoleConflict> conflict =
            findFileRoleConflict({outputPath}, context.backupFolder)) {
        prompts.showError(
            writeFailedText("the file is the backup database \"" + conflict->backupFile + "\""));
        return ExportOutcome::WriteFailed;
    }

    // Only the pressed button's target gets a path here.
    ExportTargets targets;
    (qif ? targets.qif : targets.csv).path = outputPath;
    std::vector<QifAccountType> noTypes;
    const ExportResult result = runExport(context.listDb, context.transDb, context.settings,
                                          targets, qif ? context.qifAccountTypes : noTypes);
    // The next export falls back on this date when its backup has no first transaction.
    context.settings.openingBalanceMonth = result.openingBalanceDate.month;
    // The date is stored before the result is checked, so a failed write updates it too.
    context.settings.openingBalanceDay = result.openingBalanceDate.day;
    context.settings.openingBalanceYear = result.openingBalanceDate.year;
    if (!result.ok()) {
        prompts.showError(writeFailedText((qif ? result.qif : result.csv).reason));
        return ExportOutcome::WriteFailed;
    }
    prompts.showCompleted();
    return ExportOutcome::Completed;
}

}  // namespace

ExportOutcome runCsvExportButton(ExportContext& context, ExportPrompts& prompts) {
    return runExportButton(context, prompts, false);
}

ExportOutcome runQifExportButton(ExportContext& context, ExportPrompts& prompts) {
    return runExportButton(context, prompts, true);
}

}  // namespace zyn
