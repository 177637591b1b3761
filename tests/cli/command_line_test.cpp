/*
 * Checks how a list of arguments becomes either the program's choices or a list of messages.
 * Nearly all the work is in tables: a row holds an input and what has to come of it, and the loop
 * below the table parses each row afresh, so rows can be added or moved freely. Accepted rows are
 * compared field by field with the default choices plus a few changes, refused rows by the full
 * text and order of their messages. Dates are tested through the whole parser and again through
 * readCommandLineDate, which gives the reason for a refusal.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "export/gnucash_book.h"
#include "export/strict_date.h"
#include "export/value_format.h"

namespace zyn {
namespace {

using Arguments = std::vector<std::string>;

// The brackets keep empty arguments and spaces visible in a failure message: -D with an empty
// argument and --list reads [-D][][--list].
std::string joined(const Arguments& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        text += "[" + argument + "]";
    }
    return text;
}

// Compares one field at a time, so a failure names the field that differs, and the label names the
// row. A new field of CommandLineChoices goes unnoticed by the table below until it has a line
// here.
void expectSameChoices(const CommandLineChoices& a, const CommandLineChoices& e,
                       const std::string& label) {
    EXPECT_EQ(a.settings.fromDate, e.settings.fromDate) << label;
    EXPECT_EQ(a.settings.toDate, e.settings.toDate) << label;
    EXPECT_EQ(a.settings.accountName, e.settings.accountName) << label;
    EXPECT_EQ(a.settings.decimalSymbol, e.settings.decimalSymbol) << label;
    EXPECT_EQ(a.settings.dateSeparator, e.settings.dateSeparator) << label;
    EXPECT_EQ(a.settings.timeSeparator, e.settings.timeSeparator) << label;
    EXPECT_EQ(a.settings.twoDigitYear, e.settings.twoDigitYear) << label;
    EXPECT_EQ(a.settings.monthFirst, e.settings.monthFirst) << label;
    EXPECT_EQ(a.settings.clearedOnly, e.settings.clearedOnly) << label;
    EXPECT_EQ(a.settings.reconciledOnly, e.settings.reconciledOnly) << label;
    EXPECT_EQ(a.settings.exportOpeningBalance, e.settings.exportOpeningBalance) << label;
    EXPECT_EQ(a.backupFolder, e.backupFolder) << label;
    EXPECT_EQ(a.csvOutputPath, e.csvOutputPath) << label;
    EXPECT_EQ(a.qifOutputPath, e.qifOutputPath) << label;
    // The sizes are asserted, not just expected, because the loop reads both lists by the same
    // index. A mismatch leaves this function at once, skipping the fields further down, but the
    // caller goes on with its next row.
    ASSERT_EQ(a.accountTypes.size(), e.accountTypes.size()) << label;
    for (std::size_t i = 0; i < a.accountTypes.size(); ++i) {
        EXPECT_EQ(a.accountTypes[i].accountName, e.accountTypes[i].accountName) << label;
        EXPECT_EQ(a.accountTypes[i].type, e.accountTypes[i].type) << label;
    }
    EXPECT_EQ(a.ofxOutputPath, e.ofxOutputPath) << label;
    EXPECT_EQ(a.journalOutputPath, e.journalOutputPath) << label;
    EXPECT_EQ(a.beancountOutputPath, e.beancountOutputPath) << label;
    EXPECT_EQ(a.gnucashOutputPath, e.gnucashOutputPath) << label;
    EXPECT_EQ(a.settings.csvHeader, e.settings.csvHeader) << label;
    EXPECT_EQ(a.listBackup, e.listBackup) << label;
    EXPECT_EQ(a.utf8, e.utf8) << label;
    EXPECT_EQ(a.showHelp, e.showHelp) << label;
    EXPECT_EQ(a.showVersion, e.showVersion) << label;
}

TEST(ParseCommandLine, TakesTheProgramsOptionsAndTheOptionLanguage) {
    struct Case {
        Arguments arguments;
        // A row names only what its arguments change. The fields it leaves out have to keep their
        // defaults, so an option that sets something extra fails the row too.
        std::function<void(CommandLineChoices&)> change;  // applied to the defaults
    };
    const Case cases[] = {
        {{"--list"}, [](CommandLineChoices& c) { c.listBackup = true; }},
        {{"-l", "backup dir", "--list"},
         [](CommandLineChoices& c) {
             c.backupFolder = "backup dir";
             c.listBackup = true;
         }},
        // The export's file-name rule applies; "-" stays standard output.
        {{"-o", "out"}, [](CommandLineChoices& c) { c.csvOutputPath = "out.csv"; }},
        {{"-o", "report.txt"}, [](CommandLineChoices& c) { c.csvOutputPath = "report.txt"; }},
        {{"-q", "my.data/money"},
         [](CommandLineChoices& c) { c.qifOutputPath = "my.data/money.qif"; }},
        {{"-o", "-", "-q", "all"},
         [](CommandLineChoices& c) {
             // The dash is kept as it is, while "all" has no extension and gets .qif. One output
             // on standard output and one in a file may go together.
             c.csvOutputPath = "-";
             c.qifOutputPath = "all.qif";
         }},
        {{"-q", "-"}, [](CommandLineChoices& c) { c.qifOutputPath = "-"; }},
        {{"--ofx", "money", "-o", "all.csv", "--header"},
         [](CommandLineChoices& c) {
             // The extension is added per option: money becomes money.ofx, while all.csv already
             // has one and stays.
             c.ofxOutputPath = "money.ofx";
             c.csvOutputPath = "all.csv";
             c.settings.csvHeader = true;
         }},
        {{"--ofx", "-", "-q", "x.qif"},
         [](CommandLineChoices& c) {
             c.ofxOutputPath = "-";
             c.qifOutputPath = "x.qif";
         }},
        // A journal's name keeps its own extension or any of three characters.
        {{"--journal", "books", "--beancount", "books"},
         [](CommandLineChoices& c) {
             // The same word for two outputs is no clash here, since each option adds its own
             // extension and the names then differ.
             c.journalOutputPath = "books.journal";
             c.beancountOutputPath = "books.beancount";
         }},
        {{"--journal", "books.journal", "--beancount", "books.dat"},
         [](CommandLineChoices& c) {
             c.journalOutputPath = "books.journal";
             c.beancountOutputPath = "books.dat";
         }},
        {{"--ofx", "--list", "-o", "--ofx"},
         [](CommandLineChoices& c) {
             // An option that needs an argument takes the next word whatever it is. The word
             // --list becomes the OFX file's name, so listBackup stays false, and without a dot in
             // it the name gets .ofx.
             c.ofxOutputPath = "--list.ofx";
             c.csvOutputPath = "--ofx.csv";
         }},
        {{"-b", "-c", "-r", "--utf8", "-o", "a.csv"},
         [](CommandLineChoices& c) {
             c.settings.exportOpeningBalance = true;
             c.settings.clearedOnly = true;
             c.settings.reconciledOnly = true;
             c.utf8 = true;
             c.csvOutputPath = "a.csv";
         }},
        {{"-t", "Visa", "CCard", "-t", "Unfiled Account", "cash", "-t", "Visa", "BANK", "--list"},
         [](CommandLineChoices& c) {
             // The type's letter case does not matter. Both choices for Visa are kept, in the
             // order given, because the parser does not settle which one wins; that happens when
             // applyAccountTypeChoices walks the list.
             c.accountTypes = {{"Visa", QifAccountType::CCard},
                               {"Unfiled Account", QifAccountType::Cash},
                               {"Visa", QifAccountType::Bank}};
             c.listBackup = true;
         }},
        // An option's argument stays an argument even when it looks like an option of
        // the program's own.
        {{"-a", "--list", "-o", "x.csv"},
         [](CommandLineChoices& c) {
             c.settings.accountName = "--list";
             c.csvOutputPath = "x.csv";
         }},
        {{"-a", "-b", "-s", "-", "-q", "-t"},
         [](CommandLineChoices& c) {
             // Here -b is an account's name, so the opening balances stay off, and -t is a file
             // name that gets its extension like any other.
             c.settings.accountName = "-b";
             c.settings.dateSeparator = "-";
             c.qifOutputPath = "-t.qif";
         }},
        {{"-s", " ", "-D", "~", "-h", "\"", "--list"},
         [](CommandLineChoices& c) {
             // The space and the tilde are the first and the last printable ASCII characters, so
             // this row holds both ends of the range that the symbol options take.
             c.settings.dateSeparator = " ";
             c.settings.decimalSymbol = "~";
             c.settings.timeSeparator = "\"";
             c.listBackup = true;
         }},
        {{"-a", "?", "--list"},
         [](CommandLineChoices& c) {
             // As the argument of -a the question mark is a name. Standing as a word of its own,
             // as in the row with -x, it asks for help.
             c.settings.accountName = "?";
             c.listBackup = true;
         }},
        {{"-to", "28/02/2001", "-d", "day", "-y", "2", "-D", ",", "-h", ".", "-s", "-", "-o",
          "x.csv"},
         [](CommandLineChoices& c) {
             // Day numbers count 1 January 1904 as day 1: the years 1904 to 2000 have 35430 days,
             // and 31 for January and 28 for February make 35489. The date stands before -d day in
             // the arguments and is still read day first, so the parser may not read dates until
             // it has seen every option.
             c.settings.toDate = 35489;
             c.settings.monthFirst = false;
             c.settings.twoDigitYear = true;
             c.settings.decimalSymbol = ",";
             c.settings.timeSeparator = ".";
             c.settings.dateSeparator = "-";
             c.csvOutputPath = "x.csv";
         }},
        // Help and version need nothing else and outweigh any error.
        {{"--help"}, [](CommandLineChoices& c) { c.showHelp = true; }},
        {{"-?"}, [](CommandLineChoices& c) { c.showHelp = true; }},
        {{"-x", "?"}, [](CommandLineChoices& c) { c.showHelp = true; }},
        {{"--version"}, [](CommandLineChoices& c) { c.showVersion = true; }},
    };
    for (const Case& c : cases) {
        CommandLineChoices expected;
        // The change goes onto freshly built choices, so nothing is carried over from the row
        // before.
        c.change(expected);
        const CommandLineParse parse = parseCommandLine(c.arguments);
        // Errors are not compared when help is asked for, since help outweighs them: the row with
        // -x also holds an unknown option, and only showHelp matters there.
        if (!expected.showHelp) {
            EXPECT_EQ(parse.errors, std::vector<std::string>{}) << joined(c.arguments);
        }
        expectSameChoices(parse.choices, expected, joined(c.arguments));
    }
}

// A GnuCash book is a file: never standard output; the builds without SQLite refuse it.
TEST(ParseCommandLine, TakesAGnuCashBookAsAFileOfItsOwn) {
    // The message has to match the parser's text to the letter, because the error lists are
    // compared whole.
    const std::string unavailable =
        "--gnucash is not available in this build: it is written through the SQLite library, "
        "which this build lacks (zynexport for Linux writes GnuCash books)";
    // The errors are written for a build that can write GnuCash books; the loop changes them for
    // one that cannot.
    const struct {
        Arguments arguments;
        std::string path;
        std::vector<std::string> errors;
    } cases[] = {
        {{"--gnucash", "money"}, "money.gnucash", {}},
        {{"--gnucash", "money.gnucash", "--journal", "money"}, "money.gnucash", {}},
        {{"--gnucash", "money.sql"}, "money.sql", {}},
        {{"--gnucash", "-"},
         "-",
         {"--gnucash writes a file: a GnuCash book cannot go to standard output"}},
        {{"--gnucash", "x.dat", "--journal", "x.dat"},
         "x.dat",
         {"--journal and --gnucash name the same file \"x.dat\""}},
        {{"--gnucash"}, "", {"option --gnucash needs a file name"}},
    };
    for (const auto& c : cases) {
        const CommandLineParse parse = parseCommandLine(c.arguments);
        std::vector<std::string> errors = c.errors;
        // Without SQLite, a row that names a file gets this one message in place of its own
        // errors, the dash included. The row without a file name keeps its own error, because the
        // parser stops at the missing argument first.
        if (!gnucashBooksWritten() && !c.path.empty()) errors = {unavailable};
        // The clash of the two x.dat files is still told in such a build, after the message about
        // the missing library.
        if (!gnucashBooksWritten() && c.path == "x.dat") errors.push_back(c.errors.front());
        EXPECT_EQ(parse.errors, errors) << joined(c.arguments);
        // The path is kept even when it is refused, so the rows with errors expect it too.
        EXPECT_EQ(parse.choices.gnucashOutputPath, c.path) << joined(c.arguments);
    }
}

// The messages are compared word for word and in order, so rewording one in the parser means
// changing it here as well.
TEST(ParseCommandLine, RefusesWhatTheOptionLanguageWouldPassOver) {
    struct Case {
        Arguments arguments;
        std::vector<std::string> errors;
    };
    // The row with -t and only "Visa" asks for no output and still expects one error: the
    // nothing-to-do message does not join another one. File names are compared after their
    // extensions are added, so -o x clashes with -q x.csv. An option given twice is refused even
    // when both values are the same, as with -l x. The length of a symbol is counted in bytes, so
    // one accented letter in UTF-8 is refused like any longer text.
    const Case cases[] = {
        {{},
         {"nothing to do: give -o, -q, --ofx, --journal, --beancount, --gnucash, --damaged, "
          "--list or --find (see --help)"}},
        {{"-c", "-a", "Visa"},
         {"nothing to do: give -o, -q, --ofx, --journal, --beancount, --gnucash, --damaged, "
          "--list or --find (see --help)"}},
        {{"-x", "--list"}, {"unknown option -x"}},
        {{"--List"}, {"unknown option --List"}},
        {{"out.csv", "--list"}, {"unexpected argument \"out.csv\""}},
        {{"--list", "-"}, {"unexpected argument \"-\""}},
        {{"--list", "-o"}, {"option -o needs an argument"}},
        {{"-d", "Month", "--list"}, {"-d takes day or month, not \"Month\""}},
        {{"-y", "3", "--list"}, {"-y takes 2 or 4, not \"3\""}},
        {{"-from", "02/30/2003", "--list"}, {"-from \"02/30/2003\": February 2003 has 28 days"}},
        {{"-from", "", "--list"}, {"-from takes a date written MM/DD/YYYY, not \"\""}},
        {{"-d", "day", "-to", "2001-02-28", "--list"},
         {"-to takes a date written DD/MM/YYYY, not \"2001-02-28\""}},
        {{"-d", "day", "-to", "02/28/2001", "--list"},
         {"-to \"02/28/2001\": there is no month 28 (the date is DD/MM/YYYY)"}},
        {{"-from", "12/31/2003", "-to", "1/1/2003", "--list"},
         {"-from \"12/31/2003\" comes after -to \"1/1/2003\": no date is in that range"}},
        {{"-D", "", "--list"}, {"option -D needs a character"}},
        {{"-D", ",,", "--list"}, {"-D takes one printable ASCII character, not \",,\""}},
        {{"-s", "ab", "--list"}, {"-s takes one printable ASCII character, not \"ab\""}},
        {{"-D", "\xc3\xa9", "--list"},
         {"-D takes one printable ASCII character, not \"\xc3\xa9\""}},
        {{"-h", "\xe9", "--list"}, {"-h takes one printable ASCII character, not \"\xe9\""}},
        {{"-s", "\t", "--list"}, {"-s takes one printable ASCII character, not \"\t\""}},
        {{"--list", "-h"}, {"option -h needs an argument (for help, use --help)"}},
        {{"-o", "a.csv", "-o", "b.csv"}, {"option -o is given more than once"}},
        {{"-l", "x", "-l", "x", "--list"}, {"option -l is given more than once"}},
        {{"-from", "1/1/2003", "-d", "day", "-from", "1/1/2003", "-d", "day", "--list"},
         {"option -from is given more than once", "option -d is given more than once"}},
        {{"-s", "", "--list"}, {"option -s needs a character"}},
        {{"-h", "", "--list"}, {"option -h needs a character"}},
        {{"-o", "", "--list"}, {"option -o needs a file name"}},
        {{"-q", ""}, {"option -q needs a file name"}},
        {{"-t", "Visa"}, {"option -t needs an account name and a type"}},
        {{"--list", "-t"}, {"option -t needs an account name and a type"}},
        {{"-t", "Visa", "credit", "--list"},
         {"-t takes the type bank, ccard or cash, not \"credit\""}},
        {{"--ofx"}, {"option --ofx needs a file name"}},
        {{"--ofx", "", "--list"}, {"option --ofx needs a file name"}},
        {{"-o", "-", "-q", "-"},
         {"only one of -o, -q, --ofx, --journal, --beancount and --damaged can write to "
          "standard output"}},
        {{"-q", "-", "--ofx", "-"},
         {"only one of -o, -q, --ofx, --journal, --beancount and --damaged can write to "
          "standard output"}},
        {{"--list", "-q", "-"}, {"--list cannot share standard output with an export"}},
        {{"--list", "--ofx", "-"}, {"--list cannot share standard output with an export"}},
        {{"-o", "x", "-q", "x.csv"}, {"-o and -q name the same file \"x.csv\""}},
        {{"-o", "x.ofx", "--ofx", "x"}, {"-o and --ofx name the same file \"x.ofx\""}},
        // The first clash is told.
        {{"-q", "x.qif", "--ofx", "x.qif", "-o", "x.qif"},
         {"-o and -q name the same file \"x.qif\""}},
        {{"-q", "x.qif", "--ofx", "x.qif"}, {"-q and --ofx name the same file \"x.qif\""}},
        {{"--ofx", "a", "--ofx", "b"}, {"option --ofx is given more than once"}},
        {{"--journal"}, {"option --journal needs a file name"}},
        {{"--journal", "x.dat", "--beancount", "x.dat"},
         {"--journal and --beancount name the same file \"x.dat\""}},
        {{"--beancount", "-", "-o", "-"},
         {"only one of -o, -q, --ofx, --journal, --beancount and --damaged can write to "
          "standard output"}},
        // Options without an argument are given once too; help and version end the run.
        {{"-c", "-r", "-c", "--list", "-r"},
         {"option -c is given more than once", "option -r is given more than once"}},
        {{"-b", "-b", "--utf8", "--utf8", "--header", "--header", "--list", "--list"},
         {"option -b is given more than once", "option --utf8 is given more than once",
          "option --header is given more than once", "option --list is given more than once"}},
        // An output is a file: a name that ends in a separator is a folder's.
        {{"-o", "adir/"}, {"-o \"adir/\" names a folder, not a file"}},
        {{"--ofx", "."}, {"--ofx \".\" names a folder, not a file"}},
        // Every problem is reported, in order.
        {{"-x", "-y", "3", "extra", "--list", "-o"},
         {"unknown option -x", "-y takes 2 or 4, not \"3\"", "unexpected argument \"extra\"",
          "option -o needs an argument"}},
    };
    for (const Case& c : cases) {
        const CommandLineParse parse = parseCommandLine(c.arguments);
        EXPECT_EQ(parse.errors, c.errors) << joined(c.arguments);
        // None of these rows asks for help. That includes -h as the last word, which is the time
        // separator's option without its argument, and its message points to --help.
        EXPECT_FALSE(parse.choices.showHelp) << joined(c.arguments);
    }
}

// The rows cover both ends of the range, 1 January 1904 and 31 December 9999, and the day beyond
// each. One or two digits will do for month and day, but the year needs four, and the only
// separator taken is the slash.
TEST(ParseCommandLine, ReadsDatesStrictlyAsRealDaysFrom1904To9999) {
    struct Case {
        const char* text;
        bool dayFirst;
        // The defaults let a refused row stop after its first two values: month 0 occurs in no
        // real date, so it can stand for a refusal.
        std::int32_t month = 0;  // 0: refused
        std::int32_t day = 0;
        std::int32_t year = 0;
    };
    const Case cases[] = {
        {"01/02/2003", false, 1, 2, 2003},
        {"1/2/2003", false, 1, 2, 2003},
        {"12/31/9999", false, 12, 31, 9999},
        {"01/01/1904", false, 1, 1, 1904},
        {"02/29/2004", false, 2, 29, 2004},
        {"02/29/2000", false, 2, 29, 2000},
        {"29/2/2000", true, 2, 29, 2000},
        {"31/12/2003", true, 12, 31, 2003},
        {"02/29/2003", false},
        {"02/29/2100", false},  // not a leap year in the Gregorian calendar
        {"02/30/2003", false},
        {"04/31/2003", false},
        {"01/99/2003", false},
        {"02/00/2003", false},
        {"00/10/2003", false},
        {"13/01/2003", false},
        {"12/31/2003", true},
        {"12/31/1903", false},
        {"01/01/10000", false},
        {"01/01/03", false},
        {"001/01/2003", false},
        {"01-01-2003", false},
        {"01.01.2003", false},
        {"+6/01/2003", false},
        {" 1/01/2003", false},
        {"1/01/2003 ", false},
        {"01/01/2003/", false},
        {"01//2003", false},
        {"/01/2003", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Arguments arguments = {"-to", c.text, "--list"};
        // The order of the date is added after the date itself, which works because dates are read
        // once all the options are known.
        if (c.dayFirst) arguments.insert(arguments.end(), {"-d", "day"});
        const CommandLineParse parse = parseCommandLine(arguments);
        // Only the number of errors counts here; the wording is checked by the tests before and
        // after this one.
        if (c.month == 0) {
            EXPECT_EQ(parse.errors.size(), 1u) << c.text;
            continue;
        }
        EXPECT_EQ(parse.errors, std::vector<std::string>{}) << c.text;
        // The expected value comes from dayNumber, so this shows that the parser and the calendar
        // agree. The fixed number 35489 in the first test ties that count to a known day.
        EXPECT_EQ(parse.choices.settings.toDate,
                  static_cast<std::uint32_t>(dayNumber(static_cast<std::int8_t>(c.month),
                                                       static_cast<std::int8_t>(c.day), c.year)))
            << c.text;
    }
}

// A refusal comes in two kinds. A text in the form of a date gets a reason that can be shown as it
// is. A text in another form, such as 1-1-2003 or a year of two digits, gets an empty reason. The
// year is named for February only, since the length of the other months does not depend on it.
TEST(ReadCommandLineDate, TellsWhyADateWrittenAsOneDoesNotExist) {
    struct Case {
        const char* text;
        // The same text can fail in two ways: 1/0/2003 has no month 0 when read day first and no
        // day 0 when read month first.
        bool monthFirst;
        const char* reason;  // empty: not written as a date
    };
    const Case cases[] = {
        {"2/29/1900", true, "February 1900 has 28 days"},
        {"29/2/2003", false, "February 2003 has 28 days"},
        {"4/31/2003", true, "April has 30 days"},
        {"12/31/1903", true, "dates start at 1/1/1904"},
        {"1/1/0000", true, "dates start at 1/1/1904"},
        {"13/1/2003", true, "there is no month 13 (the date is MM/DD/YYYY)"},
        {"1/0/2003", false, "there is no month 0 (the date is DD/MM/YYYY)"},
        {"0/1/2003", true, "there is no month 0 (the date is MM/DD/YYYY)"},
        {"1/0/2003", true, "there is no day 0"},
        {"1-1-2003", true, ""},
        {"1/1/03", true, ""},
    };
    for (const Case& c : cases) {
        const CommandLineDate date = readCommandLineDate(c.text, c.monthFirst);
        // The day has to be empty in both kinds, since callers such as the page's date check look
        // at it alone to see whether the date was read.
        EXPECT_FALSE(date.day) << c.text;
        EXPECT_EQ(date.reason, c.reason) << c.text;
    }
}

// The whole word has to match: "bank" with a space after it is refused, and so is a number.
TEST(ParseQifAccountType, AcceptsTheThreeTypesInAnyLetterCase) {
    struct Case {
        const char* text;
        bool valid;
        QifAccountType type;
    };
    const Case cases[] = {
        {"bank", true, QifAccountType::Bank},    {"BANK", true, QifAccountType::Bank},
        {"CCard", true, QifAccountType::CCard},  {"ccard", true, QifAccountType::CCard},
        {"Cash", true, QifAccountType::Cash},    {"", false, QifAccountType::Bank},
        {"credit", false, QifAccountType::Bank}, {"bank ", false, QifAccountType::Bank},
        {"0", false, QifAccountType::Bank},
    };
    for (const Case& c : cases) {
        // Refused rows expect Bank, the value set here, so a refused text may not leave CCard or
        // Cash behind.
        QifAccountType type = QifAccountType::Bank;
        EXPECT_EQ(parseQifAccountType(c.text, type), c.valid) << c.text;
        EXPECT_EQ(type, c.type) << c.text;
    }
}

}  // namespace
}  // namespace zyn
