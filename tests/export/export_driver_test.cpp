/*
 * Runs whole exports on small databases and checks which records are written, with what opening
 * balance date, to which outputs and with what reported outcome. The filter tests export CSV to
 * memory and compare only the payee column, so each record's payee serves as its label. The format
 * tests share one fixture of ten records and compare the files with stored golden ones. The last
 * tests use targets that fail at opening or part way. An export can change the target paths and
 * the account types it is given, so tests read both back afterwards.
 */
#include "export/export_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "export/value_format.h"
#include "support/export_fixture.h"
#include "support/read_only_file.h"
#include "support/temp_files.h"

namespace zyn {
namespace {

using test::kChecking;
using test::kTravel;

TEST(FixOutputFileName, AppendsTheExtensionUnlessTheNameEndsInDotAndThreeCharacters) {
    // What counts is a dot in fourth place from the end: "report.txt" has one and stays, while
    // "a.b" is too short and "name.text" has its dot one place too early. The format's own longer
    // extension is kept as well, so "books.journal" does not get a second one.
    const struct {
        const char* name;
        OutputFormat format;
        const char* expected;
    } cases[] = {
        {"report", OutputFormat::Csv, "report.csv"},
        {"report.txt", OutputFormat::Csv, "report.txt"},
        {"report.csv", OutputFormat::Csv, "report.csv"},
        {"a.b", OutputFormat::Csv, "a.b.csv"},
        {"name.", OutputFormat::Csv, "name..csv"},
        {"name.text", OutputFormat::Csv, "name.text.csv"},
        {"C:\\my.data\\out", OutputFormat::Csv, "C:\\my.data\\out.csv"},
        {".abc", OutputFormat::Csv, ".abc"},
        {"", OutputFormat::Csv, ".csv"},
        {"abc", OutputFormat::Csv, "abc.csv"},
        {"money", OutputFormat::Qif, "money.qif"},
        {"money", OutputFormat::Ofx, "money.ofx"},
        {"books", OutputFormat::Journal, "books.journal"},
        {"books.journal", OutputFormat::Journal, "books.journal"},
        {"books.dat", OutputFormat::Journal, "books.dat"},
        {"books", OutputFormat::Beancount, "books.beancount"},
        {"books.beancount", OutputFormat::Beancount, "books.beancount"},
    };
    for (const auto& c : cases) {
        // The name is edited in place, so each case works on a copy and the original remains for
        // the failure message.
        std::string name = c.name;
        fixOutputFileName(name, c.format);
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

// Runs a CSV export to memory; the payee column of every line written.
std::vector<std::string> exportedPayees(const ListDatabase& db, const TransactionDatabase& transDb,
                                        ExportSettings& settings) {
    // The null pointer leaves the second output out, and the list of account types may start
    // empty.
    std::ostringstream csv;
    std::vector<QifAccountType> types;
    const ExportResult result = runExportToStreams(db, transDb, settings, {&csv, nullptr}, types);
    EXPECT_TRUE(result.ok());
    std::vector<std::string> payees;
    std::istringstream lines(csv.str());
    for (std::string line; std::getline(lines, line);) {
        std::size_t start = 0;
        // Each separator is three characters long, quote, comma, quote, so after three of them the
        // position is on the first character of the fourth field, the payee. This holds only while
        // the fields contain no quotes or line breaks, which is why the records passed to this
        // helper have plain texts.
        for (int field = 0; field < 3; ++field) start = line.find("\",\"", start) + 3;
        payees.push_back(line.substr(start, line.find('"', start) - start));
    }
    // Opening balances count as rows too, so the number must equal the lines of the CSV text.
    EXPECT_EQ(result.rowsWritten, payees.size());
    return payees;
}

// Builds a transaction of amount 1.0 whose payee tells the test which record it sees in the
// output.
Transaction paid(std::uint8_t month, std::uint8_t day, std::uint16_t year, const char* payee,
                 std::uint32_t accountId = kChecking) {
    Transaction t = test::makeTransaction(month, day, year, accountId, 1.0);
    t.payee = payee;
    return t;
}

using Payees = std::vector<std::string>;

// Both bounds belong to the range, and a range that ends before it starts is empty rather than an
// error. The records are added out of date order on purpose: the last case shows that the export
// keeps the order of the database and does not sort by date.
TEST(RunExport, KeepsTransactionsWithinInclusiveDayBounds) {
    TransactionDatabase transDb;
    test::addRecords(transDb, {paid(3, 14, 2003, "14th"), paid(3, 15, 2003, "15th a"),
                               paid(3, 16, 2003, "16th"), paid(3, 15, 2003, "15th b")});
    const auto day = [](std::int8_t d) {
        return static_cast<std::uint32_t>(dayNumber(3, d, 2003));
    };
    const struct {
        std::uint32_t from;
        std::uint32_t to;
        Payees expected;
    } cases[] = {
        {day(15), day(15), {"15th a", "15th b"}},
        {day(14), day(15), {"14th", "15th a", "15th b"}},
        {day(16), 0xFFFFFFFFu, {"16th"}},
        {day(16), day(14), {}},
        {0, 0xFFFFFFFFu, {"14th", "15th a", "16th", "15th b"}},
    };
    for (const auto& c : cases) {
        ExportSettings settings;
        settings.fromDate = c.from;
        settings.toDate = c.to;
        EXPECT_EQ(exportedPayees(test::smallListDatabase(), transDb, settings), c.expected)
            << c.from << ".." << c.to;
    }
}

TEST(RunExport, SkipsTransactionsWithoutAValidDate) {
    TransactionDatabase transDb;
    // Each payee names what is wrong with its date. Year 65535 is -1 when its sixteen bits are
    // read as signed. January 1, 1904 is accepted, while the day before it, written as January 0,
    // has day number 0 and is skipped.
    test::addRecords(transDb, {paid(13, 1, 2003, "month 13"), paid(0, 1, 2003, "month 0"),
                               paid(1, 1, 1903, "1903"), paid(1, 0, 1904, "day number 0"),
                               paid(1, 1, 65535, "year -1"), paid(1, 1, 1904, "valid")});
    ExportSettings settings;
    EXPECT_EQ(exportedPayees(test::smallListDatabase(), transDb, settings), Payees{"valid"});
}

// The two filters are independent and add up: with both set a record needs both flags. A record
// that is only reconciled does not pass as cleared, as the second case shows.
TEST(RunExport, AppliesTheClearedAndReconciledFilters) {
    TransactionDatabase transDb;
    for (const auto& [cleared, reconciled, payee] :
         {std::tuple{0, 0, "none"}, {1, 0, "cleared"}, {0, 1, "reconciled"}, {1, 1, "both"}}) {
        Transaction t = paid(3, 15, 2003, payee);
        t.isCleared = static_cast<std::uint8_t>(cleared);
        t.isReconciled = static_cast<std::uint8_t>(reconciled);
        transDb.add(t);
    }
    const struct {
        bool clearedOnly;
        bool reconciledOnly;
        Payees expected;
    } cases[] = {
        {false, false, {"none", "cleared", "reconciled", "both"}},
        {true, false, {"cleared", "both"}},
        {false, true, {"reconciled", "both"}},
        {true, true, {"both"}},
    };
    for (const auto& c : cases) {
        ExportSettings settings;
        settings.clearedOnly = c.clearedOnly;
        settings.reconciledOnly = c.reconciledOnly;
        EXPECT_EQ(exportedPayees(test::smallListDatabase(), transDb, settings), c.expected);
    }
}

TEST(RunExport, DatesOpeningBalancesBeforeTheFirstTransaction) {
    struct Date {
        std::uint8_t month;
        std::uint8_t day;
        std::uint16_t year;
    };
    // The date is the first transaction's with the day lowered by one, so 3/15 gives 3/14. On the
    // first of a month it goes to the first of the month before, so 3/1 gives 2/1 and 1/1/2003
    // gives 12/1/2002. A month, day or year of zero makes the transaction's date unusable, and
    // then the date from the settings is written.
    const struct {
        std::vector<Date> transactions;  // the first one counts, exported or not
        const char* expected;
    } cases[] = {
        {{{3, 15, 2003}}, "03/14/2003"},
        {{{3, 1, 2003}}, "02/01/2003"},
        {{{1, 1, 2003}, {5, 5, 2004}}, "12/01/2002"},
        {{{13, 2, 2003}}, "13/01/2003"},  // an invalid first date is still used
        // Without a usable first date the previous export's date stays.
        {{}, "07/04/1999"},
        {{{0, 15, 2003}}, "07/04/1999"},
        {{{3, 0, 2003}}, "07/04/1999"},
        {{{3, 15, 0}}, "07/04/1999"},
    };
    for (const auto& c : cases) {
        TransactionDatabase transDb;
        test::addRecords(transDb, {test::makeOpeningBalance(kChecking, 10.0)});
        for (const Date& d : c.transactions)
            transDb.add(test::makeTransaction(d.month, d.day, d.year, kChecking, 1));
        ExportSettings settings;
        settings.exportOpeningBalance = true;
        settings.toDate = 0;  // no transaction is exported
        // A date that none of the usable cases can produce, so finding it in the output proves
        // that it came from the settings.
        settings.openingBalanceMonth = 7;
        settings.openingBalanceDay = 4;
        settings.openingBalanceYear = 1999;

        std::ostringstream csv;
        std::vector<QifAccountType> types;
        runExportToStreams(test::smallListDatabase(), transDb, settings, {&csv, nullptr}, types);
        // The opening balance is the only row, so the text starts with its date: ten characters
        // and two quotes make twelve.
        EXPECT_EQ(csv.str().substr(0, 12), std::string("\"") + c.expected + "\"") << c.expected;
    }
}

// Three exports in a row. The first has neither a transaction nor a stored date and falls back to
// January 1, 1904. The second derives December 1, 2002 from a transaction on January 1, 2003. The
// third again has no transaction and must use the date that was stored from the second.
TEST(RunExport, KeepsTheOpeningBalanceDateForTheNextExport) {
    const ListDatabase db = test::smallListDatabase();
    TransactionDatabase first;
    test::addRecords(first, {test::makeTransaction(1, 1, 2003, kChecking, 1)});
    TransactionDatabase noTransactions;
    test::addRecords(noTransactions, {test::makeOpeningBalance(kChecking, 10.0)});

    ExportSettings settings;
    settings.exportOpeningBalance = true;
    std::vector<QifAccountType> types;
    std::ostringstream csv;
    runExportToStreams(db, noTransactions, settings, {&csv, nullptr}, types);
    EXPECT_EQ(csv.str().substr(0, 12), "\"01/01/1904\"");

    // The export tells the date; the caller keeps it in its settings, as the Windows
    // program does between exports.
    std::ostringstream ignored;
    // The date comes back in the result even though this database has no opening balance to write
    // it on.
    const OpeningBalanceDate date =
        runExportToStreams(db, first, settings, {&ignored, nullptr}, types).openingBalanceDate;
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.year, 2002);
    EXPECT_EQ(settings.openingBalanceYear, 1904) << "the export leaves the settings alone";
    settings.openingBalanceMonth = date.month;
    settings.openingBalanceDay = date.day;
    settings.openingBalanceYear = date.year;

    // Empties the text of the first export, since the check below looks at the start of the
    // stream.
    csv.str("");
    const ExportResult result =
        runExportToStreams(db, noTransactions, settings, {&csv, nullptr}, types);
    EXPECT_EQ(csv.str().substr(0, 12), "\"12/01/2002\"");
    EXPECT_EQ(result.openingBalanceDate.year, 2002);
}

// Opening balances pass the date range and the cleared filter untouched, but the account choice
// does apply to them. They also need their own switch, which is off in the first export. Where
// both kinds are written, the balances come before the transactions.
TEST(RunExport, WritesOpeningBalancesOfTheChosenAccountWhateverTheirDateAndFlags) {
    TransactionDatabase transDb;
    for (const auto& [accountId, payee] :
         {std::pair{kChecking, "balance checking"}, std::pair{kTravel, "balance travel"},
          std::pair{0u, "balance unfiled"}}) {
        Transaction balance = test::makeOpeningBalance(accountId, 5.0);
        balance.payee = payee;
        transDb.add(balance);
    }
    // Each of these two fails exactly one filter: the first is cut by the start date in 2010, the
    // second by the cleared filter.
    test::addRecords(transDb, {paid(3, 15, 2003, "outside range"), paid(1, 1, 2010, "uncleared")});
    for (Transaction cleared :
         {paid(1, 1, 2010, "cleared travel", kTravel), paid(1, 1, 2010, "cleared checking")}) {
        cleared.isCleared = 1;
        transDb.add(cleared);
    }

    ExportSettings settings;
    settings.fromDate = static_cast<std::uint32_t>(dayNumber(1, 1, 2010));
    settings.clearedOnly = true;
    settings.accountName = "Checking";
    EXPECT_EQ(exportedPayees(test::smallListDatabase(), transDb, settings),
              (Payees{"cleared checking"}));

    settings.exportOpeningBalance = true;
    EXPECT_EQ(exportedPayees(test::smallListDatabase(), transDb, settings),
              (Payees{"balance checking", "cleared checking"}));

    settings.accountName = "All";
    EXPECT_EQ(exportedPayees(test::smallListDatabase(), transDb, settings),
              (Payees{"balance checking", "balance travel", "balance unfiled", "cleared travel",
                      "cleared checking"}));

    // Records with account ID 0 are chosen by this name. Only the balance has that ID here, so no
    // transaction follows it.
    settings.accountName = "Unfiled Account";
    EXPECT_EQ(exportedPayees(test::smallListDatabase(), transDb, settings),
              (Payees{"balance unfiled"}));
}

// The fixture of the golden files: every kind of column value, opening balances, a
// record that is skipped.
struct SmallExport {
    ListDatabase db = test::smallListDatabase();
    TransactionDatabase transDb;
    ExportSettings settings;
    std::vector<QifAccountType> types = {QifAccountType::Bank, QifAccountType::CCard,
                                         QifAccountType::Cash};

    // Ten records are added: three opening balances and seven transactions, the last with an
    // invalid date. That makes the nine rows the tests expect. A change to any record here changes
    // the golden files too.
    SmallExport() {
        settings.exportOpeningBalance = true;
        Transaction checkingBalance = test::makeOpeningBalance(kChecking, 1500.0);
        checkingBalance.currencyId = test::kDollar;
        Transaction travelBalance = test::makeOpeningBalance(kTravel, 250.75);
        travelBalance.currencyId = test::kEuro;
        travelBalance.isDebit = 1;
        Transaction unfiledBalance = test::makeOpeningBalance(0, 0.0);
        Transaction salary = test::makeTransaction(3, 1, 2003, kChecking, 2500.0);
        salary.hour = 10;
        salary.minute = 15;
        salary.currencyId = test::kDollar;
        salary.categoryId = test::kSalary;
        salary.isCleared = 1;
        salary.isReconciled = 1;
        salary.payee = "Acme Corp";
        salary.memo = "March salary";

        // The quotes in the payee and the line feed in the memo are characters an output format
        // has to treat specially, so the golden files pin how each one does it.
        Transaction lunch = test::makeTransaction(3, 3, 2003, kChecking, 12.5);
        lunch.hour = 12;
        lunch.currencyId = test::kDollar;
        lunch.categoryId = test::kFood;
        lunch.isDebit = 1;
        lunch.isCleared = 1;
        lunch.payee = "Joe's \"Diner\"";
        lunch.number = "102";
        lunch.memo = "lunch\nwith team";

        // The amount is in yen while the account amount is set on its own, so the two amount
        // columns differ: 12000 against 95.42.
        Transaction sushi = test::makeTransaction(3, 5, 2003, kTravel, 12000.0);
        sushi.currencyId = test::kYen;
        sushi.accountAmount = 95.42;
        sushi.categoryId = test::kFood;
        sushi.isDebit = 1;
        sushi.isTax = 1;
        sushi.payee = "Tokyo Sushi";

        // A negative amount together with the debit flag, to pin how the sign and the flag are
        // combined.
        Transaction refund = test::makeTransaction(3, 7, 2003, kTravel, -20.0);
        refund.currencyId = test::kEuro;
        refund.isDebit = 1;
        refund.payee = "Refund";

        // A transfer from the account with ID 0, without a payee, to cover the empty text.
        Transaction transfer = test::makeTransaction(3, 9, 2003, 0, 100.0);
        transfer.currencyId = test::kDollar;
        transfer.transferAccountId = kChecking;

        Transaction unknown = test::makeTransaction(3, 11, 2003, 77, 3.333);
        unknown.categoryId = 88;
        unknown.currencyId = 99;
        unknown.transferAccountId = 66;
        unknown.payee = "Nobody";

        // Month 13 makes the date invalid, so the export must pass over this record and leave it
        // out of the row count.
        Transaction badDate = test::makeTransaction(13, 1, 2003, kChecking, 1.0);
        badDate.payee = "never written";

        // The records' unique IDs in the order of a record list.
        std::uint32_t uniqueId = 0x00E001;
        // The loop takes copies, so the ID can be set just before each record is added. The ten
        // records get 0x00E001 to 0x00E00A in this order.
        for (Transaction record : {checkingBalance, travelBalance, unfiledBalance, salary, lunch,
                                   sushi, refund, transfer, unknown, badDate}) {
            record.uniqueId = uniqueId++;
            transDb.add(record);
        }
    }
};

// The environment variable gives the root of the source tree. Without it the path is relative, so
// the tests then have to run from that root.
std::filesystem::path goldenFile(const std::string& name) {
    const char* source = std::getenv("ZYN_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "tests" / "export" / "golden" /
           name;
}

// Compares with the stored golden file; ZYN_UPDATE_GOLDEN=1 stores the new bytes instead.
void expectGolden(const std::string& name, const std::string& bytes) {
    // In update mode the file is written first and then read back, so the comparison still runs. A
    // missing file ends only this helper, not the test that called it.
    const std::filesystem::path path = goldenFile(name);
    const char* update = std::getenv("ZYN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        test::writeFile(path, bytes);
        std::cout << "updated " << path.string() << "\n";
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path.string();
    EXPECT_EQ(bytes, test::readFileText(path)) << name;
}

// The targets of a file export; an empty name leaves that output out.
ExportTargets files(std::string csvPath, std::string qifPath) {
    ExportTargets targets;
    targets.csv.path = std::move(csvPath);
    targets.qif.path = std::move(qifPath);
    return targets;
}

// Pointers to members let one loop serve the three formats: each case names its target and its
// outcome field. Every format is exported twice, each time from a new fixture. The first file is
// compared with the golden one, the second with the first.
TEST(RunExport, WritesEachFormatsGoldenFileTheSameEveryTime) {
    const struct {
        const char* golden;
        const char* extension;
        ExportTarget ExportTargets::*target;
        OutputOutcome ExportResult::*outcome;
    } cases[] = {
        {"small_export.csv", ".csv", &ExportTargets::csv, &ExportResult::csv},
        {"small_export.qif", ".qif", &ExportTargets::qif, &ExportResult::qif},
        {"small_export.ofx", ".ofx", &ExportTargets::ofx, &ExportResult::ofx},
    };
    // All three outcomes are checked after each run, so an output that was not asked for must say
    // so.
    const OutputOutcome ExportResult::*outcomes[] = {&ExportResult::csv, &ExportResult::qif,
                                                     &ExportResult::ofx};
    for (const auto& c : cases) {
        const test::TempFolder folder;
        std::string first;
        // The first name lacks the extension, which the export adds.
        for (const std::string& name : {std::string("small"), "again" + std::string(c.extension)}) {
            SmallExport fixture;
            ExportTargets targets;
            (targets.*c.target).path = folder.file(name);
            // The OFX dates name the zone; the golden file's is UTC.
            targets.ofxZone = utcZoneAtNoon;
            const ExportResult result =
                runExport(fixture.db, fixture.transDb, fixture.settings, targets, fixture.types);
            EXPECT_TRUE(result.ok()) << c.golden;
            for (const auto outcome : outcomes) {
                EXPECT_EQ((result.*outcome).status,
                          outcome == c.outcome ? OutputStatus::Written : OutputStatus::NotRequested)
                    << c.golden;
            }
            EXPECT_EQ(result.rowsWritten, 9u) << c.golden;
            // The export writes the completed name back into the target, so "small" must have
            // become "small.csv" here and the file is found under the new name.
            const std::string& path = (targets.*c.target).path;
            if (first.empty()) {
                EXPECT_EQ(path, folder.file("small" + std::string(c.extension)));
                first = test::readFileText(path);
                expectGolden(c.golden, first);
            } else {
                EXPECT_EQ(test::readFileText(path), first) << c.golden;
            }
        }
    }
}

// The header is an extra first line and nothing else changes: the rest of the file equals the
// golden file byte for byte, and the header is not counted among the nine rows.
TEST(RunExport, StartsTheCsvFileWithTheColumnNamesOnRequest) {
    const test::TempFolder folder;
    SmallExport fixture;
    fixture.settings.csvHeader = true;
    ExportTargets targets = files(folder.file("small.csv"), "");
    const ExportResult result =
        runExport(fixture.db, fixture.transDb, fixture.settings, targets, fixture.types);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.rowsWritten, 9u);
    EXPECT_EQ(test::readFileText(targets.csv.path),
              "\"Date\",\"Time\",\"Account\",\"Payee\",\"Debit/Credit\",\"Amount\",\"Currency\","
              "\"Rate\",\"Account Amount\",\"Account Currency\",\"Number\",\"Category\","
              "\"Transfer Account\",\"Tax\",\"Cleared\",\"Reconciled\",\"Memo\"\r\n" +
                  test::readFileText(goldenFile("small_export.csv")));
}

TEST(RunExport, WritesBothFilesInOneRun) {
    const test::TempFolder folder;
    SmallExport fixture;
    fixture.types.clear();  // normalised to Bank for every account
    ExportTargets targets = files(folder.file("both.csv"), folder.file("both.qif"));
    const ExportResult result =
        runExport(fixture.db, fixture.transDb, fixture.settings, targets, fixture.types);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.rowsWritten, 9u);
    // The empty list has been filled in place with one entry for each of the three accounts.
    EXPECT_EQ(fixture.types, std::vector<QifAccountType>(3, QifAccountType::Bank));
    EXPECT_EQ(test::readFileText(targets.csv.path),
              test::readFileText(goldenFile("small_export.csv")));
    // The golden QIF file was made with other account types, so only fragments are compared here.
    // The CSV does not depend on the types and can be compared whole.
    const std::string qif = test::readFileText(targets.qif.path);
    EXPECT_NE(qif.find("NTravel\r\nTBank\r\n"), std::string::npos);
    EXPECT_NE(qif.find("LFood\r\n^\r\n"), std::string::npos);
}

TEST(RunExport, WritesToAStreamAsItGoes) {
    SmallExport fixture;
    std::ostringstream csv;
    ExportTargets targets;
    targets.csv.stream = &csv;
    const ExportResult result =
        runExport(fixture.db, fixture.transDb, fixture.settings, targets, fixture.types);
    EXPECT_TRUE(result.csv.written());
    EXPECT_EQ(result.qif.status, OutputStatus::NotRequested);
    // A plain stream: the line ends are the caller's business.
    std::string expected = test::readFileText(goldenFile("small_export.csv"));
    // Files get a carriage return before each line feed, but a stream supplied by the caller gets
    // bare line feeds, so the golden text is stripped before the comparison.
    std::erase(expected, '\r');
    EXPECT_EQ(csv.str(), expected);

    // A stream that is already bad when the export begins must be reported as a failure, although
    // nothing new goes wrong during the run.
    csv.setstate(std::ios::badbit);
    EXPECT_TRUE(runExport(fixture.db, fixture.transDb, fixture.settings, targets, fixture.types)
                    .csv.failed());
}

// Counts the flushes that reach it.
class CountingBuf : public std::stringbuf {
  public:
    int syncs = 0;

  protected:
    // Flushing an ostream ends in this call, so counting here counts flushes. The base class's
    // result is passed on to keep the stream good.
    int sync() override {
        ++syncs;
        return std::stringbuf::sync();
    }
};

TEST(RunExport, FlushesEachRowOnlyWhereItsLinesCanBeSeenAsTheyAreWritten) {
    for (const bool qif : {false, true}) {
        for (const bool visible : {false, true}) {
            SmallExport fixture;
            CountingBuf buffer;
            std::ostream out(&buffer);
            ExportTargets targets;
            ExportTarget& target = qif ? targets.qif : targets.csv;
            target.stream = &out;
            target.visibleWhileWritten = visible;
            const ExportResult result =
                runExport(fixture.db, fixture.transDb, fixture.settings, targets, fixture.types);
            ASSERT_TRUE(result.ok());
            // Once per row, and once at the end.
            const int expected = visible ? static_cast<int>(result.rowsWritten) + 1 : 1;
            EXPECT_EQ(buffer.syncs, expected) << "QIF " << qif << ", visible " << visible;
        }
    }
}

// A stream buffer that takes the first `room` bytes and refuses the rest, as a full
// disk does.
class FailingBuf : public std::streambuf {
  public:
    explicit FailingBuf(std::size_t room) : room_(room) {}
    std::size_t taken = 0;

  protected:
    // Reached for single characters, because this buffer has no put area. An end-of-file argument
    // carries no character and must report success. Anything else goes through the block write, so
    // the room is counted in one place.
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        const char c = traits_type::to_char_type(ch);
        return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
    }
    // Takes what still fits and returns a count smaller than asked for, which makes the ostream
    // set its bad bit. The bytes taken never exceed the room, so the unsigned subtraction cannot
    // wrap. Flushing is not overridden and succeeds, so only a write can fail.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        const auto accepted = std::min(static_cast<std::size_t>(count), room_ - taken);
        taken += accepted;
        return static_cast<std::streamsize>(accepted);
    }

  private:
    std::size_t room_;
};

TEST(RunExport, ReportsEveryOutputThatFailsPartWay) {
    const struct {
        const char* format;
        ExportTarget ExportTargets::*target;
        OutputOutcome ExportResult::*outcome;
    } formats[] = {{"CSV", &ExportTargets::csv, &ExportResult::csv},
                   {"QIF", &ExportTargets::qif, &ExportResult::qif},
                   {"OFX", &ExportTargets::ofx, &ExportResult::ofx}};
    for (const auto& format : formats) {
        // The whole output's size, written to a stream that takes everything.
        SmallExport fixture;
        std::ostringstream whole;
        ExportTargets wholeTargets;
        (wholeTargets.*format.target).stream = &whole;
        runExport(fixture.db, fixture.transDb, fixture.settings, wholeTargets, fixture.types);
        // The complete run gives the size from which the rooms below are derived. The same fixture
        // serves all runs, which works because an export leaves the settings alone.
        const std::size_t size = whole.str().size();
        ASSERT_GT(size, 100u) << format.format;

        // The rooms cover failure at the first byte, just after it, in the middle and at the very
        // last byte, and finally an exact fit. A room of size - 1 is the hard one: all but one
        // byte arrives, and the export must still report failure.
        for (const std::size_t room : {std::size_t{0}, std::size_t{1}, size / 2, size - 1, size}) {
            FailingBuf buffer(room);
            std::ostream out(&buffer);
            ExportTargets targets;
            (targets.*format.target).stream = &out;
            (targets.*format.target).visibleWhileWritten = false;
            const ExportResult result =
                runExport(fixture.db, fixture.transDb, fixture.settings, targets, fixture.types);
            const OutputOutcome& outcome = result.*format.outcome;
            EXPECT_EQ(outcome.written(), room == size) << format.format << " room " << room;
            EXPECT_EQ(result.ok(), room == size) << format.format << " room " << room;
            // The target must receive everything that fits, so an early failure may not hide bytes
            // that could have been written.
            EXPECT_EQ(buffer.taken, std::min(room, size)) << format.format << " room " << room;
        }
    }
}

// The outputs fail separately: the CSV cannot be opened, yet the QIF must be complete and equal to
// its golden file. The overall result is still a failure. The export does not create the missing
// folder either.
TEST(RunExport, ReportsAFileThatCannotBeCreatedAndStillWritesTheOther) {
    const test::TempFolder folder;
    SmallExport fixture;
    ExportTargets targets = files(folder.file("no such folder/out.csv"), folder.file("out.qif"));
    const ExportResult result =
        runExport(fixture.db, fixture.transDb, fixture.settings, targets, fixture.types);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.csv.failed());
    // This is the system's own text for the error, so the check depends on the platform's wording.
    EXPECT_EQ(result.csv.reason, "No such file or directory");
    EXPECT_TRUE(result.qif.written());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "no such folder"));
    EXPECT_EQ(test::readFileText(targets.qif.path),
              test::readFileText(goldenFile("small_export.qif")));
}

TEST(RunExport, ReportsAFileThatCannotBeWritten) {
    const test::TempFolder folder;
    SmallExport fixture;
    const std::string readOnly = folder.file("read only.csv");
    test::writeFile(readOnly, "old");
    {
        // Made immutable where permissions do not bind this user.
        const test::ReadOnlyFile refusing(readOnly);
        // Skipping leaves the test at once, so nothing is exported where the file could still be
        // written.
        if (!refusing.effective()) GTEST_SKIP() << "this system cannot offer a read-only file";
        ExportTargets targets = files(readOnly, "");
        EXPECT_FALSE(
            runExport(fixture.db, fixture.transDb, fixture.settings, targets, fixture.types)
                .csv.written());
    }
    // Read after the block has ended the guard's life and before the folder goes out of scope. The
    // old content must be intact, so a refused export may not empty the file.
    EXPECT_EQ(test::readFileText(readOnly), "old");
}

TEST(RunExport, ReportsAFullDisk) {
    // On Linux this device opens normally but fails every write for lack of space, so the error
    // appears only once bytes are passed to the system.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const test::TempFolder folder;
    SmallExport fixture;
    // A link to /dev/full with the extension the export keeps.
    const std::string full = folder.file("full.csv");
    // The link's name already ends in a dot and three letters, so the export adds nothing to it
    // and opens the device rather than a new file.
    std::filesystem::create_symlink("/dev/full", full);
    ExportTargets csvTargets = files(full, "");
    const ExportResult csvResult =
        runExport(fixture.db, fixture.transDb, fixture.settings, csvTargets, fixture.types);
    EXPECT_FALSE(csvResult.csv.written());
    EXPECT_EQ(csvResult.csv.reason, "No space left on device");
    const std::string qifFull = folder.file("full.qif");
    std::filesystem::create_symlink("/dev/full", qifFull);
    ExportTargets qifTargets = files("", qifFull);
    // The same check for QIF, with the CSV left out so that the failure can only come from this
    // output.
    EXPECT_FALSE(runExport(fixture.db, fixture.transDb, fixture.settings, qifTargets, fixture.types)
                     .qif.written());
}

}  // namespace
}  // namespace zyn
