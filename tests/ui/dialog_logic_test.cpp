/*
 * Tests the logic behind the dialogs without opening a window: list positions, names and settings
 * go in as plain values, and the tests check both what is returned and what is changed through the
 * arguments. The list and account type tests need only a small list database in memory. The export
 * button tests add a fixture with a temporary backup folder, and scripted prompts that give a
 * prepared file choice and record each message in place of real dialogs.
 */
#include "ui/dialog_logic.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "db/backup_folder.h"
#include "export/replacing_file.h"
#include "support/export_fixture.h"
#include "support/temp_files.h"

namespace zyn {
namespace {

// Keys count up from 1 in the order of the names, so the second account has key 2; the export
// button fixture relies on this to file its transaction under Visa. Repeated names are allowed and
// get keys of their own.
ListDatabase makeListDatabase(std::vector<std::string> accountNames,
                              std::string unfiledName = "Unfiled") {
    ListDatabase listDb;
    std::uint32_t key = 1;
    for (std::string& name : accountNames) {
        listDb.accounts.push_back(test::makeAccount(key++, std::move(name)));
    }
    listDb.unfiledAccountName = std::move(unfiledName);
    return listDb;
}

// --- Date, time and decimal lists ------------------------------------------------------

TEST(DateFormatList, EveryIndexRoundTripsThroughTheSettings) {
    struct Case {
        int index;
        bool twoDigitYear;
        bool monthFirst;
        const char* separator;
    };
    // The position is a sum: 0 to 2 for the separator, plus 3 for day first, plus 6 for a
    // two-digit year. Position 10 is 6 + 3 + 1, a two-digit year, day first, with a dash.
    const Case cases[] = {
        {0, false, true, "/"},  {1, false, true, "-"},  {2, false, true, "."},
        {3, false, false, "/"}, {4, false, false, "-"}, {5, false, false, "."},
        {6, true, true, "/"},   {7, true, true, "-"},   {8, true, true, "."},
        {9, true, false, "/"},  {10, true, false, "-"}, {11, true, false, "."},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        // Both flags start as the opposite of what is expected, so a function that left them alone
        // would fail in every case.
        settings.twoDigitYear = !c.twoDigitYear;
        settings.monthFirst = !c.monthFirst;
        applyDateFormatIndex(settings, c.index);
        EXPECT_EQ(settings.twoDigitYear, c.twoDigitYear) << c.index;
        EXPECT_EQ(settings.monthFirst, c.monthFirst) << c.index;
        EXPECT_EQ(settings.dateSeparator, c.separator) << c.index;
        EXPECT_EQ(dateFormatIndex(settings), c.index);
    }
    EXPECT_EQ(kDateFormatEntries[11], "DD.MM.YY");
    EXPECT_EQ(kDateFormatEntries[1], "MM-DD-YYYY");
}

TEST(DateFormatList, UnlistedSeparatorShowsTheSlashEntryButStaysInForce) {
    ExportSettings settings;
    settings.dateSeparator = ";";
    settings.monthFirst = false;
    // A separator outside the list counts as position 0, and day first adds 3. Asking for the
    // position must not write the slash back, or merely opening the dialog would change the user's
    // exports.
    EXPECT_EQ(dateFormatIndex(settings), 3);
    EXPECT_EQ(settings.dateSeparator, ";");
}

TEST(TimeFormatList, IndexAndSeparatorCorrespond) {
    // The last two pairs have no entry of their own and show the colon, position 0. In the other
    // direction, -1, no selection, also chooses the colon.
    const std::pair<const char*, int> cases[] = {{":", 0}, {".", 1}, {",", 2}, {";", 0}, {"", 0}};
    for (const auto& [separator, index] : cases) {
        ExportSettings settings;
        settings.timeSeparator = separator;
        EXPECT_EQ(timeFormatIndex(settings), index) << separator;
    }
    const std::pair<int, const char*> choices[] = {{0, ":"}, {1, "."}, {2, ","}, {-1, ":"}};
    for (const auto& [index, separator] : choices) {
        ExportSettings settings;
        // Starts from a separator that is in none of the choices, so each expected value must have
        // been written by the call.
        settings.timeSeparator = ";";
        applyTimeFormatIndex(settings, index);
        EXPECT_EQ(settings.timeSeparator, separator) << index;
    }
}

TEST(DecimalSymbolList, OpeningKeepsOnlyACommaAndTurnsAnythingElseIntoADot) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {",", 1, ","}, {".", 0, "."}, {";", 0, "."}, {"", 0, "."}};
    for (const auto& [symbol, index, after] : cases) {
        ExportSettings settings;
        settings.decimalSymbol = symbol;
        // Unlike the date and time lists, opening this one does rewrite the setting: a semicolon
        // or an empty text becomes a dot at once, before the user chooses anything.
        EXPECT_EQ(openDecimalSymbolList(settings), index) << symbol;
        EXPECT_EQ(settings.decimalSymbol, after) << symbol;
    }
    ExportSettings settings;
    applyDecimalSymbolIndex(settings, 1);
    EXPECT_EQ(settings.decimalSymbol, ",");
    applyDecimalSymbolIndex(settings, 0);
    EXPECT_EQ(settings.decimalSymbol, ".");
}

// --- Account list ------------------------------------------------------------------------

TEST(AccountList, ListsAllTheAccountsInOrderAndTheUnfiledLabel) {
    // The list is "All", the accounts in database order, then the unfiled account. The name
    // "Unfiled" is shown as "Unfiled Account", whereas a name such as "Loose ends" in a later test
    // is used as it is.
    const ListDatabase listDb = makeListDatabase({"Checking", "Savings", "Visa"});
    std::string accountName = "All";
    const AccountList list = fillAccountList(listDb, accountName);
    EXPECT_EQ(list.entries,
              (std::vector<std::string>{"All", "Checking", "Savings", "Visa", "Unfiled Account"}));
}

TEST(AccountList, SelectsTheEntryOfTheAccountNameOrFallsBackToAll) {
    const ListDatabase listDb = makeListDatabase({"Checking", "Savings", "Visa", "Savings"});
    struct Case {
        const char* accountName;
        int selection;
        const char* accountNameAfter;
    };
    // An account's position is its index plus one, because "All" comes first; with four accounts
    // the unfiled label is at 5. Names must match in case and in full, so "checking" and the bare
    // "Unfiled" fall back to "All", and the stored name is corrected along with the selection.
    const Case cases[] = {
        {"Checking", 1, "Checking"},
        {"Savings", 2, "Savings"},  // the first account of the name, as everywhere
        {"Unfiled Account", 5, "Unfiled Account"},
        {"All", 0, "All"},
        {"all", 0, "All"},
        {"checking", 0, "All"},
        {"Nowhere", 0, "All"},
        {"Unfiled", 0, "All"},
    };
    for (const Case& c : cases) {
        std::string accountName = c.accountName;
        EXPECT_EQ(fillAccountList(listDb, accountName).selection, c.selection) << c.accountName;
        EXPECT_EQ(accountName, c.accountNameAfter) << c.accountName;
    }
}

TEST(AccountList, WithoutAccountsHoldsAllAndTheUnfiledLabel) {
    const ListDatabase empty;  // a list database that failed to load
    // The empty name equals the empty unfiled label of this database, so position 1 is selected
    // instead of the fallback to "All".
    std::string accountName = "";
    const AccountList list = fillAccountList(empty, accountName);
    EXPECT_EQ(list.entries, (std::vector<std::string>{"All", ""}));
    EXPECT_EQ(list.selection, 1);

    accountName = "All";
    // The last argument is the number of entries. Position 1 is the last of 2, hence the unfiled
    // entry, and its empty label becomes the account name.
    applyAccountChoice(empty, accountName, 1, 2);
    EXPECT_EQ(accountName, "");
}

TEST(AccountList, ChoosingAnEntrySetsTheAccountName) {
    const ListDatabase listDb = makeListDatabase({"Checking", "Savings"}, "Loose ends");
    // With 4 entries, 0 is "All" and 3 the unfiled account. Both -1 and 4 lie outside the list and
    // must leave the name untouched.
    const std::pair<int, const char*> cases[] = {{0, "All"},        {1, "Checking"},
                                                 {2, "Savings"},    {3, "Loose ends"},
                                                 {-1, "unchanged"}, {4, "unchanged"}};
    for (const auto& [index, expected] : cases) {
        std::string accountName = "unchanged";
        applyAccountChoice(listDb, accountName, index, 4);
        EXPECT_EQ(accountName, expected) << index;
    }
}

TEST(AccountList, AnEntryCountLargerThanTheAccountsNeverReadsPastThem) {
    const ListDatabase listDb = makeListDatabase({"Checking"});
    std::string accountName = "unchanged";
    // Position 3 is within the 6 entries claimed but is not the last, so it would mean the third
    // account, and there is only one. The name must stay as it was.
    applyAccountChoice(listDb, accountName, 3, 6);
    EXPECT_EQ(accountName, "unchanged");
}

// --- Placement ---------------------------------------------------------------------------

TEST(DialogPlacement, CentresOnTheWorkAreaTruncatingTowardZero) {
    struct Case {
        ScreenRect workArea;
        ScreenRect window;
        ScreenPoint expected;
    };
    // Each coordinate is the work area's edge plus half the difference in size; the window's
    // present position plays no part. In the second case the window is 501 wide, so (1280 - 501) /
    // 2 = 389.5 gives 389. In the fourth, (100 - 151) / 2 = -25.5 gives -25, where rounding down
    // would give -26.
    const Case cases[] = {
        {{0, 0, 1280, 1024}, {0, 0, 500, 300}, {390, 362}},
        {{0, 0, 1280, 994}, {10, 20, 511, 321}, {389, 346}},    // odd differences round down
        {{100, 50, 1380, 1074}, {0, 0, 500, 300}, {490, 412}},  // work area beside a taskbar
        {{0, 0, 100, 100}, {0, 0, 151, 103}, {-25, -1}},        // larger window: toward zero
        {{-1280, 0, 0, 1024}, {0, 0, 200, 100}, {-740, 462}},   // monitor left of the primary
    };
    for (const Case& c : cases) {
        const ScreenPoint position = centredPosition(c.workArea, c.window);
        EXPECT_EQ(position.x, c.expected.x);
        EXPECT_EQ(position.y, c.expected.y);
    }
}

// --- QIF account type dialog -----------------------------------------------------------

using Types = std::vector<QifAccountType>;
// The expected type positions follow this order: 0 is Bank, 1 is CCard and 2 is Cash.
constexpr QifAccountType kBank = QifAccountType::Bank;
constexpr QifAccountType kCCard = QifAccountType::CCard;
constexpr QifAccountType kCash = QifAccountType::Cash;

TEST(QifAccountTypeDialog, FirstOpeningListsEveryAccountWithTheFirstSelectedAsBank) {
    const ListDatabase listDb = makeListDatabase({"Checking", "Savings", "Visa"});
    Types types;
    int selected = 0;
    const QifDialogView view = openQifAccountTypeDialog(listDb, "All", types, selected);
    EXPECT_TRUE(view.allAccounts);
    EXPECT_EQ(view.accountEntries,
              (std::vector<std::string>{"Checking", "Savings", "Visa", "Unfiled Account"}));
    EXPECT_EQ(view.accountSelection, 0);
    EXPECT_EQ(view.typeSelection, 0);
    // There is one type for each account and one more for the unfiled account at the end, so three
    // accounts need four. As the dialog has no "All" entry, its positions are those of the types
    // without an offset.
    EXPECT_EQ(types, Types(4, kBank));
}

TEST(QifAccountTypeDialog, ResetsTheTypesAndSelectionOnlyWhenTheyDoNotFit) {
    const ListDatabase listDb = makeListDatabase({"Checking", "Savings"});
    struct Case {
        const char* name;
        Types types;
        int selected;
        Types typesAfter;
        int selectedAfter;
    };
    // Two accounts need exactly three types, and a selection from 0 to 2. If either does not fit,
    // both are reset together, since a position saved for another set of accounts says nothing
    // about this one.
    const Case cases[] = {
        {"fitting types are kept", {kCash, kCCard, kBank}, 1, {kCash, kCCard, kBank}, 1},
        {"unfiled position is valid", {kCash, kCCard, kCash}, 2, {kCash, kCCard, kCash}, 2},
        {"too few types", {kCash, kCCard}, 1, {kBank, kBank, kBank}, 0},
        {"too many types", {kCash, kCCard, kCash, kCash}, 1, {kBank, kBank, kBank}, 0},
        {"selection beyond the accounts", {kCash, kCCard, kCash}, 3, {kBank, kBank, kBank}, 0},
        {"negative selection", {kCash, kCCard, kCash}, -1, {kBank, kBank, kBank}, 0},
    };
    for (const Case& c : cases) {
        Types types = c.types;
        int selected = c.selected;
        // "ALL" in capitals must also open the view of all accounts; taken as an unknown name it
        // would select the unfiled account at 2 in each case.
        const QifDialogView view = openQifAccountTypeDialog(listDb, "ALL", types, selected);
        EXPECT_EQ(types, c.typesAfter) << c.name;
        EXPECT_EQ(selected, c.selectedAfter) << c.name;
        EXPECT_EQ(view.accountSelection, c.selectedAfter) << c.name;
        EXPECT_EQ(view.typeSelection, static_cast<int>(c.typesAfter[std::size_t(c.selectedAfter)]))
            << c.name;
    }
}

TEST(QifAccountTypeDialog, OneAccountListsOnlyItAndEditsItsType) {
    const ListDatabase listDb = makeListDatabase({"Checking", "Savings", "Savings", "Visa"});
    Types types = {kBank, kCash, kCCard, kBank, kBank};
    // The former selection gives way to the account name. Position 1 holds Cash and its neighbours
    // do not, so a type position of 2 shows that the first "Savings" was read.
    int selected = 3;
    const QifDialogView view = openQifAccountTypeDialog(listDb, "Savings", types, selected);
    EXPECT_FALSE(view.allAccounts);
    EXPECT_EQ(view.accountEntries, std::vector<std::string>{"Savings"});
    EXPECT_EQ(view.accountSelection, 0);
    EXPECT_EQ(selected, 1);  // the first account of that name
    EXPECT_EQ(view.typeSelection, 2);
}

TEST(QifAccountTypeDialog, AnAccountNameMatchingNoAccountEditsTheUnfiledAccount) {
    const struct {
        std::vector<std::string> accounts;
        const char* accountName;
    } cases[] = {
        {{"Checking", "Savings"}, "Unfiled Account"},
        {{"Checking", "Savings"}, "checking"},
        {{}, "Unfiled Account"},
    };
    for (const auto& c : cases) {
        const ListDatabase listDb = makeListDatabase(c.accounts);
        Types types;
        int selected = 0;
        const QifDialogView view = openQifAccountTypeDialog(listDb, c.accountName, types, selected);
        EXPECT_EQ(view.accountEntries, std::vector<std::string>{"Unfiled Account"});
        // The unfiled account comes after the real ones, so its position equals their number: 2
        // for two accounts and 0 when there are none.
        EXPECT_EQ(selected, static_cast<int>(c.accounts.size())) << c.accountName;
    }
}

TEST(QifAccountTypeDialog, AssignmentsSurviveReopeningTheDialog) {
    const ListDatabase listDb = makeListDatabase({"Checking", "Savings", "Visa"});
    Types types;
    int selected = 0;
    openQifAccountTypeDialog(listDb, "All", types, selected);
    // Selecting an account returns the position of its type, here 0 for Bank, and moves the
    // selection; the type chosen next goes to that account. Reopening finds four fitting types and
    // so keeps them.
    EXPECT_EQ(selectQifAccount(2, types, selected), 0);
    EXPECT_TRUE(selectQifAccountType(1, types, selected));

    const QifDialogView view = openQifAccountTypeDialog(listDb, "All", types, selected);
    EXPECT_EQ(view.accountSelection, 2);
    EXPECT_EQ(view.typeSelection, 1);
    EXPECT_EQ(types, (Types{kBank, kBank, kCCard, kBank}));
}

TEST(QifAccountTypeDialog, PositionsBeyondTheTypesAreNeitherReadNorWritten) {
    // A second dialog opened after loading fewer accounts shortened the types, while the
    // first dialog still lists the former accounts and holds a former selection.
    Types types = {kCash, kCCard};
    int selected = 3;
    EXPECT_FALSE(selectQifAccountType(2, types, selected));
    EXPECT_EQ(types, (Types{kCash, kCCard}));

    for (int position : {2, 5, -1}) {
        // The selection starts at a valid position, so the check below shows that a refused
        // position does not replace it.
        int selection = 1;
        EXPECT_EQ(selectQifAccount(position, types, selection), std::nullopt) << position;
        EXPECT_EQ(selection, 1) << position;
    }
    // A valid position still works after the refusals and replaces the outdated selection of 3;
    // the 1 returned is the type CCard.
    EXPECT_EQ(selectQifAccount(1, types, selected), 1);
    EXPECT_EQ(selected, 1);
}

TEST(QifAccountTypeDialog, ATypePositionOutsideTheListChangesNothing) {
    Types types = {kCash, kCCard};
    // There are three types, so 3 is the first position past the end.
    for (int position : {-1, 3}) EXPECT_FALSE(selectQifAccountType(position, types, 0));
    EXPECT_EQ(types, (Types{kCash, kCCard}));
}

// --- Save-file choice ------------------------------------------------------------------

TEST(SaveFileChoice, FilterListEndsEachPartAndTheListWithANul) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs in the expected string; a plain literal would be
    // compared only up to the first one. Of the two at the end, one closes the pattern and the
    // other the list.
    EXPECT_EQ(saveFileFilter(kCsvFilterDescription, kCsvFilterPattern),
              "Excel CSV File (*.csv)\0*.csv\0\0"s);
}

TEST(SaveFileChoice, RemembersTheFolderOfTheChosenFile) {
    // The folder is what remains when the title's length is cut from the end of the path, with its
    // backslash kept. An empty title, or one longer than the path, leaves the former folder in
    // place.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"C:\\Exports\\2003\\report", "report", "C:\\Exports\\2003\\"},
        {"C:\\report.csv", "report.csv", "C:\\"},
        {"C:\\Exports\\report", "", "before"},  // no title: folder kept
        {"x", "longer title", "before"},
    };
    for (const auto& [path, title, folder] : cases) {
        std::string lastSaveFolder = "before";
        rememberSaveFolder(lastSaveFolder, path, title);
        EXPECT_EQ(lastSaveFolder, folder) << path;
    }
}

// --- Export buttons --------------------------------------------------------------------

class ScriptedPrompts : public ExportPrompts {
  public:
    // Each call is recorded, so an empty filters list proves that the user was not asked for a
    // file.
    SaveFileChoice chooseSaveFile(const std::string& filterList) override {
        filters.push_back(filterList);
        return answer;
    }
    void showError(std::string_view message) override { shown.emplace_back(message); }
    void showCompleted() override { shown.emplace_back(kCompletedMessage); }

    SaveFileChoice answer;
    std::vector<std::string> filters;
    std::vector<std::string> shown;
};

// A load in which both databases arrived, the state the buttons need before they ask for a file.
// Tests of failed loads replace one half of it.
BackupLoad loadedBackup() {
    BackupLoad load;
    load.list.status = LoadStatus::Loaded;
    load.transactions.status = LoadStatus::Loaded;
    return load;
}

class ExportButtons : public ::testing::Test {
  protected:
    void SetUp() override {
        // The files' presence is all the buttons check; the export uses the databases
        // already in memory.
        folder_.write(kListDatabaseFileName, {'x'});
        folder_.write(kTransactionDatabaseFileName, {'x'});

        listDb_ = makeListDatabase({"Checking", "Visa"});
        // Account 2 is Visa, by the order of the names above. The QIF test finds its card type
        // through this transaction.
        Transaction t = test::makeTransaction(3, 15, 2003, 2, 12.5);
        t.payee = "Grocer";
        transDb_.add(t);
    }

    test::TempFolder folder_;
    std::string backupFolder_ = folder_.withSeparator();
    ListDatabase listDb_;
    TransactionDatabase transDb_;
    ExportSettings settings_;
    std::string csvOutputPath_ = "from -o";
    std::string qifOutputPath_ = "from -q";
    Types qifAccountTypes_;
    BackupLoad load_ = loadedBackup();
    // The context works on the fixture's own members, so a test can change load_ or the account
    // types after setup and read the output paths afterwards. It must stay declared after the
    // members it is built from.
    ExportContext context_{listDb_,        transDb_,       settings_,        backupFolder_,
                           csvOutputPath_, qifOutputPath_, qifAccountTypes_, load_};
    ScriptedPrompts prompts_;
};

TEST_F(ExportButtons, CsvExportWritesTheChosenFileAndAnnouncesIt) {
    prompts_.answer = {backupFolder_ + "out", false};
    EXPECT_EQ(runCsvExportButton(context_, prompts_), ExportOutcome::Completed);
    EXPECT_EQ(prompts_.filters,
              std::vector<std::string>{saveFileFilter(kCsvFilterDescription, kCsvFilterPattern)});
    EXPECT_EQ(prompts_.shown, std::vector<std::string>{"Operation completed!"});
    // The chosen name had no extension, and the button adds it before storing the path. The path
    // of the other format must keep its initial value.
    EXPECT_EQ(csvOutputPath_, backupFolder_ + "out.csv");
    EXPECT_EQ(qifOutputPath_, "from -q");
    EXPECT_NE(test::readFileText(csvOutputPath_).find("\"Grocer\""), std::string::npos);
}

TEST_F(ExportButtons, QifExportWritesTheChosenFileWithTheAccountTypes) {
    // By position these are Checking, Visa and the unfiled account, so only Visa is a credit card.
    qifAccountTypes_ = {kBank, kCCard, kBank};
    prompts_.answer = {backupFolder_ + "out", false};
    EXPECT_EQ(runQifExportButton(context_, prompts_), ExportOutcome::Completed);
    EXPECT_EQ(prompts_.filters,
              std::vector<std::string>{saveFileFilter(kQifFilterDescription, kQifFilterPattern)});
    EXPECT_EQ(prompts_.shown, std::vector<std::string>{"Operation completed!"});
    EXPECT_EQ(qifOutputPath_, backupFolder_ + "out.qif");
    EXPECT_EQ(csvOutputPath_, "from -o");
    EXPECT_NE(test::readFileText(qifOutputPath_).find("!Type:CCard"), std::string::npos);
}

TEST_F(ExportButtons, AnOutputThatCannotBeWrittenIsReportedAsAFailure) {
    // The missing folder makes opening the output fail with ENOENT, whose system text is expected
    // as the reason. The folder is not created for the user.
    prompts_.answer = {backupFolder_ + "no such folder/out", false};
    // The fixed sentence, then the reason on a second line.
    const std::string expected = "Unable to write the output file\n" + systemErrorText(ENOENT);
    EXPECT_EQ(runCsvExportButton(context_, prompts_), ExportOutcome::WriteFailed);
    EXPECT_EQ(prompts_.shown, std::vector<std::string>{expected});

    // Both runs share the same prompts, so the first message has to go before the second is
    // checked.
    prompts_.shown.clear();
    EXPECT_EQ(runQifExportButton(context_, prompts_), ExportOutcome::WriteFailed);
    EXPECT_EQ(prompts_.shown, std::vector<std::string>{expected});
}

TEST_F(ExportButtons, NothingIsAskedWhenTheBackupFilesAreGone) {
    // Removing one of the two files is enough, even though both databases are already in memory.
    std::filesystem::remove(folder_.path() / kTransactionDatabaseFileName);
    for (auto run : {runCsvExportButton, runQifExportButton}) {
        prompts_.shown.clear();
        EXPECT_EQ(run(context_, prompts_), ExportOutcome::FilesMissing);
        EXPECT_TRUE(prompts_.filters.empty());
        EXPECT_EQ(prompts_.shown, std::vector<std::string>{"Unable to locate ZYN's backup files"});
    }
    EXPECT_EQ(csvOutputPath_, "from -o");
}

TEST_F(ExportButtons, AFolderWhoseLoadFailedShowsThatLoadsMessageAndWritesNothing) {
    // Each case fails one half and leaves the other loaded, so the message can come only from the
    // failed half. A refusal shows its stored message as it is. The cut short text is put together
    // from the result, whose untouched size gives the "0 bytes".
    const struct {
        const char* name;
        LoadResult list;
        LoadResult transactions;
        std::vector<std::string> shown;
    } cases[] = {
        {"list refused",
         [] {
             LoadResult result;
             result.status = LoadStatus::CreatorDiffers;
             result.refusalMessage = "Error loading List data.  Creator ID don't match.";
             return result;
         }(),
         loadedBackup().transactions,
         {"Error loading List data.  Creator ID don't match."}},
        {"transactions cut short",
         loadedBackup().list,
         [] {
             LoadResult result;
             result.status = LoadStatus::CutShort;
             return result;
         }(),
         {"ZYNTransDB.pdb is cut short: its 0 bytes cannot hold the 78-byte header"}},
    };
    for (const auto& c : cases) {
        load_ = {c.list, c.transactions};
        for (auto run : {runCsvExportButton, runQifExportButton}) {
            prompts_.shown.clear();
            EXPECT_EQ(run(context_, prompts_), ExportOutcome::LoadFailed) << c.name;
            EXPECT_TRUE(prompts_.filters.empty()) << c.name;
            EXPECT_EQ(prompts_.shown, c.shown) << c.name;
        }
    }
    EXPECT_EQ(csvOutputPath_, "from -o");
    EXPECT_EQ(qifOutputPath_, "from -q");
}

TEST_F(ExportButtons, AnEmptyChoiceIsSilentWhenCancelledAndAnErrorOtherwise) {
    // The second field tells a cancelled dialog from an empty answer. Both end without a file and
    // leave the output path empty, but only the empty answer shows an error.
    prompts_.answer = {"", true};
    EXPECT_EQ(runCsvExportButton(context_, prompts_), ExportOutcome::Cancelled);
    EXPECT_TRUE(prompts_.shown.empty());
    EXPECT_EQ(csvOutputPath_, "");

    prompts_.answer = {"", false};
    EXPECT_EQ(runQifExportButton(context_, prompts_), ExportOutcome::NoFileName);
    EXPECT_EQ(prompts_.shown, std::vector<std::string>{"Need to specify an output file"});
    EXPECT_EQ(qifOutputPath_, "");
}

}  // namespace
}  // namespace zyn
