/*
 * Checks how page choices become export settings, and how a backup survey's balances, preview and
 * per-account selection relate to an export run. The option tests start from default choices,
 * change a few and look at the settings, account types and named problems that come back. The
 * survey tests build transactions in memory against a small account list; the last one also runs
 * the export itself with the same settings and uses its rows and summary as the expected values,
 * so a survey that drifts from the export fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_driver.h"
#include "support/export_fixture.h"
#include "web/account_balances.h"
#include "web/backup_survey.h"
#include "web/page_options.h"

namespace zyn {
namespace {

using test::kChecking;
using test::kTravel;

TEST(PageOptions, TheDefaultsAreTheExportsDefaults) {
    const PageSettings chosen = pageSettings(defaultPageOptions(), test::smallListDatabase());
    EXPECT_TRUE(chosen.problems.empty());
    EXPECT_EQ(chosen.settings, ExportSettings{});
    // The type list has one entry per selectable account position: the two listed accounts plus
    // the unfiled one, each starting as Bank.
    EXPECT_EQ(chosen.qifTypes, std::vector<QifAccountType>(3, QifAccountType::Bank));
}

TEST(PageOptions, ChoicesTheExportCannotTakeAreNamed) {
    struct Case {
        // A plain function pointer suffices because the lambdas capture nothing; each gets fresh
        // defaults, so no case inherits the change made by another.
        void (*change)(PageOptions&);
        std::vector<std::string> problems;
    } const cases[] = {
        {[](PageOptions& o) { o.decimalSymbol = ""; }, {"decimalSymbol"}},
        {[](PageOptions& o) { o.dateSeparator = "\xe9"; }, {"dateSeparator"}},
        {[](PageOptions& o) { o.timeSeparator = "::"; }, {"timeSeparator"}},
        {[](PageOptions& o) { o.decimalSymbol = " "; }, {}},
        {[](PageOptions& o) {
             // A real calendar date can still be refused: this one is too early for the export.
             o.from = {1903, 12, 31};
         },
         {"from"}},
        {[](PageOptions& o) {
             // 2003 is not a leap year, so 29 February does not exist and the end date is named.
             o.to = {2003, 2, 29};
         },
         {"to"}},
        {[](PageOptions& o) {
             // Both dates are valid alone; when the range runs backwards, only the end is
             // reported.
             o.from = {2003, 5, 2};
             o.to = {2003, 5, 1};
         },
         {"to"}},
        {[](PageOptions& o) {
             // Equal ends are accepted, giving a range of one day.
             o.from = {2003, 5, 1};
             o.to = {2003, 5, 1};
         },
         {}},
        {[](PageOptions& o) { o.account = 3; }, {"account"}},
    };
    for (const Case& c : cases) {
        PageOptions options = defaultPageOptions();
        c.change(options);
        EXPECT_EQ(pageSettings(options, test::smallListDatabase()).problems, c.problems);
    }
}

TEST(PageOptions, AnAccountIsChosenByItsPositionTheUnfiledOneByItsLabel) {
    PageOptions options = defaultPageOptions();
    options.account = 1;
    EXPECT_EQ(pageSettings(options, test::smallListDatabase()).settings.accountName, "Travel");
    options.account = 2;
    EXPECT_EQ(pageSettings(options, test::smallListDatabase()).settings.accountName,
              "Unfiled Account");
    // Two types are given for three positions; the missing last one is filled with Bank, so a
    // short list is not a problem.
    options.qifTypes = {QifAccountType::Cash, QifAccountType::CCard};
    EXPECT_EQ(pageSettings(options, test::smallListDatabase()).qifTypes,
              (std::vector<QifAccountType>{QifAccountType::Cash, QifAccountType::CCard,
                                           QifAccountType::Bank}));
}

TEST(AccountBalances, RunByDateFromTheOpeningBalanceWhateverTheStoredOrder) {
    TransactionDatabase transDb;
    transDb.add(test::makeOpeningBalance(kChecking, 100.0));
    transDb.add(test::makeTransaction(3, 1, 2003, kChecking, 10.0));
    transDb.add(test::makeTransaction(1, 15, 2003, kTravel, 7.5));
    // The debit is stored after a March row although it falls in February, so a balance run in
    // stored order would give different points.
    Transaction debit = test::makeTransaction(2, 1, 2003, kChecking, 25.25);
    debit.isDebit = 1;
    transDb.add(debit);
    transDb.add(test::makeTransaction(2, 1, 2003, kChecking, 0.25));

    // The row limit of 0 concerns the preview; the balances are still computed in full.
    const std::vector<BalanceLine> lines =
        surveyBackup(test::smallListDatabase(), transDb, ExportSettings{}, 0).balances;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].account, "Checking");
    EXPECT_EQ(lines[0].currency, "USD");
    std::vector<std::string> checking;
    // Two February rows share one day and yield one point: 100.00 - 25.25 + 0.25 = 75.00. March
    // then adds 10.00 for 85.00.
    for (const BalancePoint& point : lines[0].points)
        checking.push_back(isoDate(point.day) + " " + balanceText(point.units, true));
    // The export dates the opening balance the day before the first transaction
    // stored (28 February); the line starts with it all the same.
    EXPECT_EQ(checking, (std::vector<std::string>{"2003-02-01 75.00", "2003-03-01 85.00"}));
    EXPECT_EQ(lines[1].account, "Travel");
    EXPECT_EQ(lines[1].currency, "EUR");
    // Travel has no opening balance, so its line starts from zero and its single 7.50 row gives
    // 750 units, which are hundredths.
    ASSERT_EQ(lines[1].points.size(), 1u);
    EXPECT_EQ(lines[1].points[0].units, 750);
}

// A few rows of two accounts, an opening balance first, with texts that tell the rows
// apart.
TransactionDatabase surveyedTransactions() {
    TransactionDatabase transDb;
    transDb.add(test::makeOpeningBalance(kChecking, 100.0));
    transDb.add(test::makeOpeningBalance(kTravel, 20.0));
    const char* payees[] = {"Baker", "Caf\xe9", "Grocer", "Rent", "Train"};
    // Even rows go to Checking uncleared and odd rows to Travel cleared, so account and cleared
    // state select the same rows. Amounts are 0, 1.25, 2.50, 3.75 and 5.00, on the 10th of January
    // to May.
    for (int i = 0; i < 5; ++i) {
        Transaction record = test::makeTransaction(static_cast<std::uint8_t>(1 + i), 10, 2003,
                                                   i % 2 == 0 ? kChecking : kTravel, 1.25 * i);
        record.payee = payees[i];
        record.isCleared = i % 2 == 0 ? 0 : 1;
        transDb.add(record);
    }
    return transDb;
}

TEST(BackupSurvey, TheSelectionAndPreviewAreThoseOfTheExportWithTheSettings) {
    const ListDatabase listDb = test::smallListDatabase();
    const TransactionDatabase transDb = surveyedTransactions();
    ExportSettings withOpening;
    withOpening.exportOpeningBalance = true;
    ExportSettings clearedTravel;
    clearedTravel.clearedOnly = true;
    clearedTravel.accountName = "Travel";
    clearedTravel.decimalSymbol = ",";
    // In hundredths, Checking ends at 10750 (rows 0, 2 and 4) and Travel at 2500 (rows 1 and 3),
    // each including its opening balance.
    const std::vector<std::int64_t> bothAccounts = {10000 + 0 + 250 + 500, 2000 + 125 + 375};
    struct Case {
        ExportSettings settings;
        // The limits cover both sides of the row count: 200 exceeds the five ordinary rows, while
        // 2 cuts them short.
        std::size_t rowLimit;
        // Each line's last balance: the opening balances are taken whatever the settings.
        std::vector<std::int64_t> lastBalances;
    } const cases[] = {{ExportSettings{}, 200, bothAccounts},
                       {ExportSettings{}, 2, bothAccounts},
                       {withOpening, 3, bothAccounts},
                       {clearedTravel, 1, {2000 + 125 + 375}}};
    for (const Case& c : cases) {
        // The export of the settings alone, as a preview and the listing take it.
        std::vector<std::vector<std::string>> rows;
        ExportStreams streams;
        // The callback must be set before the export runs, since it collects rows as they are
        // written. It holds references to the row list and the case, both of which outlive the
        // run.
        streams.rowSeen = [&](const ExportRow& row) {
            if (rows.size() < c.rowLimit) rows.push_back(previewFields(row, false));
        };
        std::vector<QifAccountType> types;
        const ExportResult expected =
            runExportToStreams(listDb, transDb, c.settings, streams, types);

        const BackupSurvey survey = surveyBackup(listDb, transDb, c.settings, c.rowLimit);
        EXPECT_EQ(survey.preview.rows, rows);
        // The count is that of all rows the export wrote, not of those kept: with a limit of 2 the
        // preview holds two rows but still reports the full number.
        EXPECT_EQ(survey.preview.rowCount, expected.rowsWritten);
        // Stops the test on a size mismatch, because the loop indexes both lists by the same
        // position and so also requires the same account order.
        ASSERT_EQ(survey.selection.accounts.size(), expected.summary.accounts.size());
        for (std::size_t i = 0; i < expected.summary.accounts.size(); ++i) {
            const AccountSummary& got = survey.selection.accounts[i];
            const AccountSummary& want = expected.summary.accounts[i];
            EXPECT_EQ(got.account, want.account);
            EXPECT_EQ(got.currency, want.currency);
            EXPECT_EQ(got.rows, want.rows);
            EXPECT_EQ(got.firstDate, want.firstDate);
            EXPECT_EQ(got.lastDate, want.lastDate);
            EXPECT_EQ(got.total.units, want.total.units);
        }
        std::vector<std::int64_t> lastBalances;
        // Taking the last point relies on each balance line having at least one. With the Travel
        // filter a single line is expected, so the account choice narrows the balances too.
        for (const BalanceLine& line : survey.balances)
            lastBalances.push_back(line.points.back().units);
        EXPECT_EQ(lastBalances, c.lastBalances);
    }
}

}  // namespace
}  // namespace zyn
