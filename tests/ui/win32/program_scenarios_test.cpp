// The Windows program in a real window: started as a user starts it, driven through
// its dialogs, its files compared with what the command-line program writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/list_database.h"
#include "export/export_settings.h"
#include "gui_session.h"
#include "resource_ids.h"
#include "support/temp_files.h"

namespace zyn::gui {
namespace {

namespace fs = std::filesystem;

constexpr char kMainTitle[] = "Zynfold Data Export (Build Date January 15, 2003)";
constexpr char kQifTitle[] = "Quicken Account Type Assignments";

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

class WindowsProgram : public ::testing::Test {
  protected:
    // The virtual display has no window manager: Wine then keeps the windows to itself
    // (no waiting for a manager's answers when a window closes) and draws their frames,
    // so the screenshots show the captions. A person's display gets its defaults back.
    static void SetUpTestSuite() { setWineWindowValues(true); }
    static void TearDownTestSuite() { setWineWindowValues(false); }

    static void setWineWindowValues(bool set) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        for (const char* name : {"Managed", "Decorated"}) {
            if (set) {
                RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
            } else {
                RegDeleteValueA(key, name);
            }
        }
        RegCloseKey(key);
    }

    void SetUp() override {
        if (environmentValue("DISPLAY").empty()) GTEST_SKIP() << "no X display for the windows";
        const std::string binaryDir = windowsPath(environmentValue("ZYN_BINARY_DIR"));
        const std::string sourceDir = windowsPath(environmentValue("ZYN_SOURCE_DIR"));
        const std::string testName =
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        work_ = fs::path(binaryDir) / "tests" / "ui" / "win32" / "work" / testName;
        fs::remove_all(work_);
        fs::create_directories(work_ / "program");
        fs::create_directories(work_ / "out");

        // The program in a folder of its own, without an options file.
        program_ = (work_ / "program" / "ZYNExportWin.exe").string();
        fs::copy_file(windowsPath(environmentValue("ZYN_GUI_PROGRAM")), program_);
        optionsFile_ = (work_ / "program" / "ZYNExportWinOptions.txt").string();
        commandLineProgram_ = windowsPath(environmentValue("ZYN_CLI_PROGRAM"));

        // The sample backup, in the folder the screenshots name when they are taken.
        backup_ = environmentValue("ZYN_BACKUP_FOLDER");
        if (backup_.empty()) backup_ = (work_ / "sample backup").string();
        fs::create_directories(backup_);
        for (const char* name : {"ZYNListDB.pdb", "ZYNTransDB.pdb"})
            fs::copy_file(fs::path(sourceDir) / "samples" / "backup" / name,
                          fs::path(backup_) / name, fs::copy_options::overwrite_existing);
        listDb_.load((fs::path(backup_) / "ZYNListDB.pdb").string());

        screenshots_ = environmentValue("ZYN_SCREENSHOT_DIR");
        screenshotsAsked_ = !screenshots_.empty();
        screenshots_ = screenshotsAsked_ ? windowsPath(screenshots_) : work_.string();
    }

    std::string out(const std::string& name) const { return (work_ / "out" / name).string(); }

    // What the command-line program writes for the settings the scenario gives the
    // dialog: February to June 2003, dates day first with "-", times with ".",
    // amounts with ",", cleared transactions only.
    std::string expectedExport(bool qif, const std::string& account,
                               const std::string& creditCard = {}, DWORD exitCode = 0) {
        const std::string path = out(qif ? "expected.qif" : "expected.csv");
        std::string arguments = "-from 01/02/2003 -to 27/06/2003 -d day -s - -h . -D , -c";
        arguments += " -a " + inQuotes(account) + " -l " + inQuotes(backup_);
        if (!creditCard.empty()) arguments += " -t " + inQuotes(creditCard) + " ccard";
        arguments += (qif ? " -q " : " -o ") + inQuotes(path);
        ProgramRun run(commandLineProgram_, arguments, work_.string());
        EXPECT_EQ(run.waitForExit(30000), exitCode) << commandLineProgram_ << " " << arguments;
        return test::readFileText(path);
    }

    // Reads the message box with this caption, checks its text, takes its screenshot
    // when named, and presses OK.
    void acknowledge(const ProgramRun& run, const char* caption, const std::string& text,
                     const char* screenshotName = nullptr, bool wholeText = true) {
        HWND box = waitForWindow(run.processId(), caption);
        ASSERT_NE(box, nullptr) << "no \"" << caption << "\" box; windows:\n"
                                << describeWindows(run.processId());
        const std::string shown = messageText(box);
        EXPECT_EQ(wholeText ? shown : shown.substr(0, text.size()), text) << shown;
        EXPECT_EQ(messageHasIcon(box), std::string(caption) != "Done") << caption;
        if (screenshotName != nullptr) screenshot(box, screenshotName);
        postCommand(box, IDOK);
        EXPECT_TRUE(waitUntilClosed(box));
    }

    // The settings of expectedExport: February to June 2003, dates day first with "-",
    // times with ".", amounts with ",", cleared transactions only.
    static void chooseScenarioSettings(const ProgramRun& run, HWND dialog) {
        EXPECT_TRUE(setPickerDate(run.process(), GetDlgItem(dialog, IDC_FROM_DATE), 2003, 2, 1));
        EXPECT_TRUE(setPickerDate(run.process(), GetDlgItem(dialog, IDC_TO_DATE), 2003, 6, 27));
        chooseComboEntry(dialog, IDC_DATE_FORMAT, 4);     // DD-MM-YYYY
        chooseComboEntry(dialog, IDC_TIME_FORMAT, 1);     // HH.MM
        chooseComboEntry(dialog, IDC_DECIMAL_SYMBOL, 1);  // 1000,00
        clickButton(dialog, IDC_CLEARED_ONLY);
        waitUntil([dialog] { return isChecked(dialog, IDC_CLEARED_ONLY); }, 5000);
        EXPECT_TRUE(isChecked(dialog, IDC_CLEARED_ONLY));
    }

    // What the program says of the backup that damageTransactionFile leaves.
    static constexpr const char* kEntry32Warning =
        "ZYNTransDB.pdb: record 32 lies past the end of the file and its record was found in "
        "its place; the export holds 60 transactions and 5 opening balances.";

    // Points the 32nd record-list entry of the folder's transaction file past its end.
    static void damageTransactionFile(const std::string& folder) {
        std::fstream file(fs::path(folder) / "ZYNTransDB.pdb",
                          std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(78 + 8 * 31);
        file.write("\xFF\xFF\xFF\xFF", 4);
    }

    // The window stands in the middle of the desktop's work area.
    static void expectCentred(HWND window) {
        RECT work = {};
        RECT rect = {};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, work.left + ((work.right - work.left) - (rect.right - rect.left)) / 2);
        EXPECT_EQ(rect.top, work.top + ((work.bottom - work.top) - (rect.bottom - rect.top)) / 2);
    }

    HWND waitForMainDialog(const ProgramRun& run) {
        HWND dialog = waitForWindow(run.processId(), kMainTitle);
        EXPECT_NE(dialog, nullptr) << describeWindows(run.processId());
        return dialog;
    }

    // Taken when asked for (ZYN_SCREENSHOT_DIR), or into the test's work folder once
    // the test has failed, to show the window as it was.
    void screenshot(HWND window, const char* name) {
        if (!screenshotsAsked_ && !HasFailure()) return;
        EXPECT_TRUE(saveScreenshot(window, (fs::path(screenshots_) / name).string()));
    }

    fs::path work_;
    std::string program_;
    std::string optionsFile_;
    std::string commandLineProgram_;
    std::string backup_;
    std::string screenshots_;
    bool screenshotsAsked_ = false;
    ListDatabase listDb_;
};

TEST_F(WindowsProgram, HelpRequestShowsTheUsageAndEndsWithOne) {
    std::ofstream(optionsFile_, std::ios::binary) << "-l nowhere\n";
    ProgramRun run(program_, "?", work_.string());
    ASSERT_TRUE(run.started());
    HWND box = waitForWindow(run.processId(), "Command Line Arguments");
    ASSERT_NE(box, nullptr) << describeWindows(run.processId());
    const std::string text = messageText(box);
    EXPECT_EQ(text.rfind("\nProgram build date: January 15, 2003.\n\nSyntax:\n", 0), 0u) << text;
    EXPECT_NE(text.find("ZYNExportWin.exe"), std::string::npos) << text;
    EXPECT_FALSE(messageHasIcon(box));
    postCommand(box, IDOK);
    EXPECT_EQ(run.waitForExit(), 1u);
    EXPECT_EQ(test::readFileText(optionsFile_), "-l nowhere\n");
}

TEST_F(WindowsProgram, MissingBackupFilesOfferTheFolderBrowserOnce) {
    const std::string empty = (work_ / "empty").string();
    fs::create_directories(empty);
    ProgramRun run(program_, "-l " + inQuotes(empty), work_.string());
    ASSERT_TRUE(run.started());
    HWND browser = waitForWindow(run.processId(), "Browse for Folder");
    ASSERT_NE(browser, nullptr) << describeWindows(run.processId());
    const std::vector<std::string> texts = staticTexts(browser);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Select the folder where you ZYN backup files (ZYNListDB.pdb and "
                        "ZYNTransDB.pdb) are located."),
              texts.end());
    screenshot(browser, "folder-browser.bmp");
    postCommand(browser, IDCANCEL);
    EXPECT_EQ(run.waitForExit(), 1u);
    EXPECT_FALSE(fs::exists(optionsFile_));
}

TEST_F(WindowsProgram, ExportsWhatTheCommandLineProgramExports) {
    ASSERT_GE(listDb_.accounts.size(), 2u) << "the sample backup holds accounts";
    ProgramRun run(program_, "-l " + inQuotes(backup_), work_.string());
    ASSERT_TRUE(run.started());
    HWND dialog = waitForMainDialog(run);
    ASSERT_NE(dialog, nullptr);

    // What the dialog shows on opening.
    expectCentred(dialog);
    EXPECT_EQ(itemText(dialog, IDC_BACKUP_FOLDER), backup_ + "\\");
    const std::pair<int, const char*> texts[] = {{IDC_BROWSE, "Browse"},
                                                 {IDC_OPENING_BALANCE, "Export Openning Balance"},
                                                 {IDC_CLEARED_ONLY, "Cleared Only"},
                                                 {IDC_RECONCILED_ONLY, "Reconciled Only"},
                                                 {IDC_CSV_EXPORT, "Excel CSV Export"},
                                                 {IDC_QIF_EXPORT, "Quicken QIF Export"},
                                                 {IDC_EXIT, "Exit"}};
    for (const auto& [id, text] : texts) EXPECT_EQ(itemText(dialog, id), text) << id;
    std::vector<std::string> accounts = {"All"};
    for (const Account& account : listDb_.accounts) accounts.push_back(account.name);
    accounts.push_back(unfiledAccountLabel(listDb_));
    EXPECT_EQ(comboEntries(dialog, IDC_ACCOUNT), accounts);
    EXPECT_EQ(comboEntries(dialog, IDC_DATE_FORMAT),
              (std::vector<std::string>{"MM/DD/YYYY", "MM-DD-YYYY", "MM.DD.YYYY", "DD/MM/YYYY",
                                        "DD-MM-YYYY", "DD.MM.YYYY", "MM/DD/YY", "MM-DD-YY",
                                        "MM.DD.YY", "DD/MM/YY", "DD-MM-YY", "DD.MM.YY"}));
    EXPECT_EQ(comboEntries(dialog, IDC_TIME_FORMAT),
              (std::vector<std::string>{"HH:MM", "HH.MM", "HH,MM"}));
    EXPECT_EQ(comboEntries(dialog, IDC_DECIMAL_SYMBOL),
              (std::vector<std::string>{"1000.00", "1000,00"}));
    for (int id : {IDC_ACCOUNT, IDC_DATE_FORMAT, IDC_TIME_FORMAT, IDC_DECIMAL_SYMBOL})
        EXPECT_EQ(comboSelection(dialog, id), 0) << id;

    // A CSV export of one account, February to June 2003, cleared only, European forms.
    chooseScenarioSettings(run, dialog);
    chooseComboEntry(dialog, IDC_ACCOUNT, 1);
    screenshot(dialog, "main-dialog.bmp");

    clickButton(dialog, IDC_CSV_EXPORT);
    ASSERT_TRUE(saveAs(run.processId(), out("export"))) << describeWindows(run.processId());
    acknowledge(run, "Done", "Operation completed!", "export-done.bmp");
    const std::string csv = test::readFileText(out("export.csv"));
    EXPECT_FALSE(csv.empty());
    EXPECT_EQ(csv, expectedExport(false, listDb_.accounts[0].name));

    // A QIF export of every account, with the third account a credit card.
    chooseComboEntry(dialog, IDC_ACCOUNT, 0);
    clickButton(dialog, IDC_QIF_EXPORT);
    HWND qif = waitForWindow(run.processId(), kQifTitle);
    ASSERT_NE(qif, nullptr) << describeWindows(run.processId());
    expectCentred(qif);
    EXPECT_EQ(listEntries(qif, IDC_QIF_ACCOUNTS),
              std::vector<std::string>(accounts.begin() + 1, accounts.end()));
    EXPECT_EQ(listSelection(qif, IDC_QIF_ACCOUNTS), 0);
    EXPECT_EQ(listEntries(qif, IDC_QIF_TYPES),
              (std::vector<std::string>{"Bank Account", "Credit Card", "Cash Account"}));
    EXPECT_EQ(listSelection(qif, IDC_QIF_TYPES), 0);
    EXPECT_EQ(itemText(qif, IDC_QIF_EXPORT_FILE), "Export");
    EXPECT_EQ(itemText(qif, IDC_QIF_CANCEL), "Cancel");
    const std::size_t card = listDb_.accounts.size() > 2 ? 2 : 1;
    chooseListEntry(qif, IDC_QIF_ACCOUNTS, static_cast<int>(card));
    chooseListEntry(qif, IDC_QIF_TYPES, 1);
    screenshot(qif, "qif-dialog.bmp");

    clickButton(qif, IDC_QIF_EXPORT_FILE);
    // The save dialog opens in the folder of the last file: a bare name lands there.
    ASSERT_TRUE(saveAs(run.processId(), "export")) << describeWindows(run.processId());
    acknowledge(run, "Done", "Operation completed!");
    EXPECT_TRUE(waitUntilClosed(qif));
    const std::string qifText = test::readFileText(out("export.qif"));
    EXPECT_NE(qifText.find("TCCard"), std::string::npos);
    EXPECT_EQ(qifText, expectedExport(true, "All", listDb_.accounts[card].name));

    clickButton(dialog, IDC_EXIT);
    EXPECT_EQ(run.waitForExit(), 0u);
    // The folder is written between quotes when it holds a blank.
    const std::string folder = backup_ + "\\";
    const bool blank = folder.find(' ') != std::string::npos;
    EXPECT_EQ(test::readFileText(optionsFile_),
              "-c\r\n-D ,\r\n-d day\r\n-y 4\r\n-s -\r\n-h .\r\n-l " +
                  (blank ? inQuotes(folder) : folder) + "\r\n");
}

TEST_F(WindowsProgram, WarnsOnceAboutADamagedBackupAndExportsTheRecordsThatLieWhole) {
    damageTransactionFile(backup_);
    ProgramRun run(program_, "-l " + inQuotes(backup_), work_.string());
    ASSERT_TRUE(run.started());
    HWND dialog = waitForMainDialog(run);
    ASSERT_NE(dialog, nullptr);
    HWND warning = waitForWindow(run.processId(), "Warning");
    ASSERT_NE(warning, nullptr) << describeWindows(run.processId());
    EXPECT_EQ(GetWindow(warning, GW_OWNER), dialog) << "the warning cannot hide behind the dialog";
    acknowledge(run, "Warning", kEntry32Warning);
    // A second message would show before the dialog handles what was posted after it.
    EXPECT_TRUE(waitForPostedMessages(dialog, IDC_BACKUP_FOLDER));
    EXPECT_EQ(waitForWindow(run.processId(), "Warning", 0), nullptr) << "one warning only";

    chooseScenarioSettings(run, dialog);
    clickButton(dialog, IDC_CSV_EXPORT);
    ASSERT_TRUE(saveAs(run.processId(), out("damaged"))) << describeWindows(run.processId());
    acknowledge(run, "Done", "Operation completed!");
    EXPECT_EQ(test::readFileText(out("damaged.csv")), expectedExport(false, "All", {}, 4));
    clickButton(dialog, IDC_EXIT);
    EXPECT_EQ(run.waitForExit(), 0u);
}

TEST_F(WindowsProgram, ABackupFileCutShortIsNamedAndBlocksBothExports) {
    fs::resize_file(fs::path(backup_) / "ZYNListDB.pdb", 60);
    const std::string message =
        "ZYNListDB.pdb is cut short: its 60 bytes cannot hold the 78-byte header";
    ProgramRun run(program_, "-l " + inQuotes(backup_), work_.string());
    ASSERT_TRUE(run.started());
    acknowledge(run, "Error", message);
    HWND dialog = waitForMainDialog(run);
    ASSERT_NE(dialog, nullptr);

    clickButton(dialog, IDC_CSV_EXPORT);
    acknowledge(run, "Error", message);
    clickButton(dialog, IDC_QIF_EXPORT);
    HWND qifDialog = waitForWindow(run.processId(), kQifTitle);
    ASSERT_NE(qifDialog, nullptr) << describeWindows(run.processId());
    clickButton(qifDialog, IDC_QIF_EXPORT_FILE);
    acknowledge(run, "Error", message);
    EXPECT_EQ(waitForWindow(run.processId(), "Save As", 500), nullptr) << "nothing is asked";
    EXPECT_FALSE(fs::exists(out("blocked.csv")));
    clickButton(qifDialog, IDC_QIF_CANCEL);
    clickButton(dialog, IDC_EXIT);
    EXPECT_EQ(run.waitForExit(), 0u);
}

TEST_F(WindowsProgram, WarnsAboutADamagedBackupChosenWithBrowse) {
    const std::string damaged = (work_ / "damaged backup").string();
    fs::copy(backup_, damaged);
    damageTransactionFile(damaged);
    ProgramRun run(program_, "-l " + inQuotes(backup_), work_.string());
    ASSERT_TRUE(run.started());
    HWND dialog = waitForMainDialog(run);
    ASSERT_NE(dialog, nullptr);

    clickButton(dialog, IDC_BROWSE);
    HWND browser = waitForWindow(run.processId(), "Browse for Folder");
    ASSERT_NE(browser, nullptr) << describeWindows(run.processId());
    ASSERT_TRUE(chooseFolder(run.process(), browser, damaged)) << describeChildren(browser);
    acknowledge(run, "Warning", kEntry32Warning);
    // A second message would show before the dialog handles what was posted after it.
    EXPECT_TRUE(waitForPostedMessages(dialog, IDC_BACKUP_FOLDER));
    EXPECT_EQ(itemText(dialog, IDC_BACKUP_FOLDER), damaged + "\\");
    EXPECT_EQ(waitForWindow(run.processId(), "Warning", 0), nullptr) << "one warning only";
    clickButton(dialog, IDC_EXIT);
    EXPECT_EQ(run.waitForExit(), 0u);
}

TEST_F(WindowsProgram, ReportsAnOutputFileThatCannotBeWritten) {
    // Folders stand where the files would be created.
    fs::create_directories(out("taken.csv"));
    fs::create_directories(out("taken.qif"));
    ProgramRun run(program_, "-l " + inQuotes(backup_), work_.string());
    ASSERT_TRUE(run.started());
    HWND dialog = waitForMainDialog(run);
    ASSERT_NE(dialog, nullptr);

    clickButton(dialog, IDC_CSV_EXPORT);
    ASSERT_TRUE(saveAs(run.processId(), out("taken"))) << describeWindows(run.processId());
    acknowledge(run, "Error", "Unable to write the output file\nIs a directory");

    clickButton(dialog, IDC_QIF_EXPORT);
    HWND qif = waitForWindow(run.processId(), kQifTitle);
    ASSERT_NE(qif, nullptr) << describeWindows(run.processId());
    clickButton(qif, IDC_QIF_EXPORT_FILE);
    ASSERT_TRUE(saveAs(run.processId(), "taken")) << describeWindows(run.processId());
    acknowledge(run, "Error", "Unable to write the output file\nIs a directory");
    EXPECT_TRUE(IsWindowVisible(qif)) << "the QIF dialog stays open after a failed export";
    clickButton(qif, IDC_QIF_CANCEL);
    EXPECT_TRUE(waitUntilClosed(qif));

    // Enter and Escape leave the main dialog open; its close box ends it.
    postCommand(dialog, IDOK);
    postCommand(dialog, IDCANCEL);
    EXPECT_TRUE(waitForPostedMessages(dialog, IDC_BACKUP_FOLDER));
    EXPECT_TRUE(IsWindowVisible(dialog));
    postSystemCommand(dialog, SC_CLOSE);
    EXPECT_EQ(run.waitForExit(), 0u);
    EXPECT_TRUE(fs::exists(optionsFile_));
}

// A file that the export cannot replace, because another program holds it open, and
// a backup database chosen as the output: the export fails and both keep their bytes.
TEST_F(WindowsProgram, AnExportThatCannotBeCompletedLeavesTheOldFile) {
    const std::string keep = out("keep.csv");
    const std::string old = "an earlier export\r\n";
    std::ofstream(keep, std::ios::binary) << old;
    const std::string database = (fs::path(backup_) / "ZYNTransDB.pdb").string();
    const std::string databaseBytes = test::readFileText(database);
    HANDLE held = CreateFileA(keep.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    ProgramRun run(program_, "-l " + inQuotes(backup_), work_.string());
    ASSERT_TRUE(run.started());
    HWND dialog = waitForMainDialog(run);
    ASSERT_NE(dialog, nullptr);

    clickButton(dialog, IDC_CSV_EXPORT);
    ASSERT_TRUE(saveAs(run.processId(), keep, true)) << describeWindows(run.processId());
    // The reason follows on a second line, in the system's words.
    acknowledge(run, "Error",
                "Unable to write the output file\nthe file cannot be replaced: ", nullptr, false);
    EXPECT_EQ(test::readFileText(keep), old);
    CloseHandle(held);

    clickButton(dialog, IDC_CSV_EXPORT);
    ASSERT_TRUE(saveAs(run.processId(), database, true)) << describeWindows(run.processId());
    acknowledge(run, "Error", "Unable to write the output file\nthe file is the backup database \"",
                nullptr, false);
    EXPECT_EQ(test::readFileText(database), databaseBytes);

    // Once the file is free, the export replaces it.
    clickButton(dialog, IDC_CSV_EXPORT);
    ASSERT_TRUE(saveAs(run.processId(), keep, true)) << describeWindows(run.processId());
    acknowledge(run, "Done", "Operation completed!");
    // The pickers start at today, so the new file holds no rows.
    EXPECT_EQ(test::readFileText(keep), "");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(work_ / "out"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"keep.csv"}) << "no temporary file stays";

    postSystemCommand(dialog, SC_CLOSE);
    EXPECT_EQ(run.waitForExit(), 0u);
}

}  // namespace
}  // namespace zyn::gui
