#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/export_fixture.h"
#include "web/account_balances.h"
#include "web/page_options.h"

namespace zyn {
namespace {

using test::kChecking;
using test::kTravel;

TEST(PageOptions, TheDefaultsAreTheExportsDefaults) {
    const PageSettings chosen = pageSettings(defaultPageOptions(), test::smallListDatabase());
    EXPECT_TRUE(chosen.problems.empty());
    EXPECT_EQ(chosen.settings, ExportSettings{});
    EXPECT_EQ(chosen.qifTypes, std::vector<QifAccountType>(3, QifAccountType::Bank));
}

TEST(PageOptions, ChoicesTheExportCannotTakeAreNamed) {
    struct Case {
        void (*change)(PageOptions&);
        std::vector<std::string> problems;
    } const cases[] = {
        {[](PageOptions& o) { o.decimalSymbol = ""; }, {"decimalSymbol"}},
        {[](PageOptions& o) { o.dateSeparator = "\xe9"; }, {"dateSeparator"}},
        {[](PageOptions& o) { o.timeSeparator = "::"; }, {"timeSeparator"}},
        {[](PageOptions& o) { o.decimalSymbol = " "; }, {}},
        {[](PageOptions& o) {
             o.from = {1903, 12, 31};
         },
         {"from"}},
        {[](PageOptions& o) {
             o.to = {2003, 2, 29};
         },
         {"to"}},
        {[](PageOptions& o) {
             o.from = {2003, 5, 2};
             o.to = {2003, 5, 1};
         },
         {"to"}},
        {[](PageOptions& o) {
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
    Transaction debit = test::makeTransaction(2, 1, 2003, kChecking, 25.25);
    debit.isDebit = 1;
    transDb.add(debit);
    transDb.add(test::makeTransaction(2, 1, 2003, kChecking, 0.25));

    const std::vector<BalanceLine> lines = accountBalances(test::smallListDatabase(), transDb);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].account, "Checking");
    EXPECT_EQ(lines[0].currency, "USD");
    std::vector<std::string> checking;
    for (const BalancePoint& point : lines[0].points)
        checking.push_back(isoDate(point.day) + " " + balanceText(point.units, true));
    // The export dates the opening balance the day before the first transaction
    // stored (28 February); the line starts with it all the same.
    EXPECT_EQ(checking, (std::vector<std::string>{"2003-02-01 75.00", "2003-03-01 85.00"}));
    EXPECT_EQ(lines[1].account, "Travel");
    EXPECT_EQ(lines[1].currency, "EUR");
    ASSERT_EQ(lines[1].points.size(), 1u);
    EXPECT_EQ(lines[1].points[0].units, 750);
}

}  // namespace
}  // namespace zyn
