/*
 * Runs exports over small databases and checks the summary that comes back: per account the row
 * count, the first and last date and the total. summaryLines() does the run and turns each
 * account's summary into a Line, so that the cases can stand in a table and be compared whole.
 */
#include "export/export_summary.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "export/export_driver.h"
#include "support/export_fixture.h"

namespace zyn {
namespace {

using test::kChecking;
using test::kTravel;

// What the summary says of one account, in the table's words.
struct Line {
    std::string account;
    std::string currency;
    std::size_t rows;
    std::string firstDate;
    std::string lastDate;
    std::string total;  // "?" when not known
    bool operator==(const Line&) const = default;
};

// Lets GoogleTest print a Line in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.account << " " << line.currency << " " << line.rows << " " << line.firstDate
               << ".." << line.lastDate << " " << line.total;
}

std::vector<Line> summaryLines(const TransactionDatabase& transDb, const ExportSettings& settings) {
    std::vector<QifAccountType> types;
    const ExportResult result =
        runExportToStreams(test::smallListDatabase(), transDb, settings, {}, types);
    std::vector<Line> lines;
    for (const AccountSummary& account : result.summary.accounts) {
        // Stands for an unknown total and must be cleared before the amount is appended, or the
        // text would begin with "?".
        std::string total = "?";
        if (account.totalKnown) {
            total.clear();
            appendWrittenAmount(total, account.total);
        }
        lines.push_back({account.account, account.currency, account.rows, account.firstDate,
                         account.lastDate, total});
    }
    return lines;
}

Transaction debit(Transaction transaction) {
    transaction.isDebit = 1;
    return transaction;
}

TEST(ExportSummary, EachAccountGetsItsRowsDatesAndTheTotalAsWritten) {
    TransactionDatabase transDb;
    test::addRecords(transDb, {test::makeOpeningBalance(kChecking, 100.0),
                               test::makeOpeningBalance(kTravel, 0.0)});
    // The first record here dates the opening balances: 03/15/2003 gives 03/14/2003, although the
    // second record is earlier. The span of an account goes by date, not by position: Checking's
    // first date, 02/01, belongs to a record that comes after the one of 12/31.
    test::addRecords(
        transDb,
        {
            test::makeTransaction(3, 15, 2003, kChecking, 10.006),  // written 10.01
            debit(test::makeTransaction(1, 2, 2003, kTravel, 25.5)),
            test::makeTransaction(12, 31, 2003, kChecking, 0.10),
            debit(test::makeTransaction(2, 1, 2003, kChecking, 20.0)),
            test::makeTransaction(13, 1, 2003, kChecking, 1.0),  // no such day: not exported
        });
    ExportSettings everything;
    ExportSettings withBalances;
    withBalances.exportOpeningBalance = true;
    ExportSettings travelOnly;
    travelOnly.accountName = "Travel";
    ExportSettings march;
    march.fromDate = static_cast<std::uint32_t>(dayNumber(3, 1, 2003));
    march.toDate = static_cast<std::uint32_t>(dayNumber(3, 31, 2003));
    ExportSettings nothing;
    // No record is marked reconciled, so the summary lists no account at all, not accounts with
    // zero rows.
    nothing.reconciledOnly = true;
    const struct {
        const char* name;
        // A reference, so the settings above must outlive the table.
        const ExportSettings& settings;
        std::vector<Line> expected;
    } cases[] = {
        {"every row, accounts in the order met",
         everything,
         {{"Checking", "USD", 3, "02/01/2003", "12/31/2003", "-9.89"},
          {"Travel", "EUR", 1, "01/02/2003", "01/02/2003", "-25.50"}}},
        // The opening balances are dated the day before the first transaction.
        {"with the opening balances",
         withBalances,
         {{"Checking", "USD", 4, "02/01/2003", "12/31/2003", "90.11"},
          {"Travel", "EUR", 2, "01/02/2003", "03/14/2003", "-25.50"}}},
        {"one account", travelOnly, {{"Travel", "EUR", 1, "01/02/2003", "01/02/2003", "-25.50"}}},
        {"a date range", march, {{"Checking", "USD", 1, "03/15/2003", "03/15/2003", "10.01"}}},
        {"nothing selected", nothing, {}},
    };
    // Debits count as negative: Checking has 10.01 + 0.10 - 20.00 = -9.89, and its opening balance
    // of 100 makes that 90.11. Travel's opening balance of 0 adds a row and moves the last date,
    // but leaves the total alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summaryLines(transDb, c.settings), c.expected);
    }
}

TEST(ExportSummary, AnAmountThatIsNotANumberLeavesTheTotalUnknown) {
    TransactionDatabase transDb;
    // The second amount costs the account its total only: the row is still counted and its date
    // still ends the span.
    test::addRecords(transDb, {test::makeTransaction(1, 2, 2003, kChecking, 5.0),
                               test::makeTransaction(1, 3, 2003, kChecking,
                                                     std::numeric_limits<double>::quiet_NaN())});
    EXPECT_EQ(summaryLines(transDb, {}),
              (std::vector<Line>{{"Checking", "USD", 2, "01/02/2003", "01/03/2003", "?"}}));
}

}  // namespace
}  // namespace zyn
