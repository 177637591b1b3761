/*
 * Describes the options in one constant table and answers lookups on it. A row joins what parsing
 * needs (the spellings, the kind of argument, the listed values, whether the options file reads
 * it) with the texts of the help and the manual, so both sides of an option change in one place.
 * The lookups walk the table from its start and hand out the rows themselves, not copies; nothing
 * is modified, so they share no changing state and need no order of calls. For the options file,
 * applyOptionTokens goes from a token to its row, lets the row's argument kind decide whether a
 * second token is consumed, checks a listed value against the row, and sets a target by the row's
 * id.
 */
#include "options/option_table.h"

namespace zyn {

namespace {

// The help lines are wrapped to fit 80 columns after the option's column of 18; the
// manual's paragraphs are roff, a sentence or a clause a line.
constexpr OptionRow kOptions[] = {
    {.id = OptionId::BackupFolder,
     .name = "-l",
     .aliases = "",
     .argument = OptionArgument::Folder,
     .argumentName = "FOLDER",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::InputAndOutput,
     .help = "folder holding the two backup files (default: current folder)",
     .manual = R"roff(The folder holding the two backup files.
Default: the current folder; when it holds no backup, the message points to
.BR \-\-find .)roff"},
    {.id = OptionId::CsvOutput,
     .name = "-o",
     .aliases = "",
     .argument = OptionArgument::File,
     .argumentName = "FILE",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::InputAndOutput,
     .help = "write the CSV file; \".csv\" is appended unless FILE already\n"
             "ends in a dot and three characters; \"-\" is standard output",
     .manual = R"roff(Write the CSV file.
.B .csv
is appended unless
.I file
already ends in a dot and three characters.
.B \-
writes to standard output.)roff"},
    {.id = OptionId::QifOutput,
     .name = "-q",
     .aliases = "",
     .argument = OptionArgument::File,
     .argumentName = "FILE",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::InputAndOutput,
     .help = "write the QIF file, \".qif\" appended likewise; \"-\" as above",
     .manual = R"roff(Write the QIF file;
.B .qif
is appended likewise, and
.B \-
writes to standard output.)roff"},
    {.id = OptionId::OfxOutput,
     .name = "--ofx",
     .aliases = "",
     .argument = OptionArgument::File,
     .argumentName = "FILE",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::InputAndOutput,
     .help = "write the OFX file (statements for finance programs, without\n"
             "categories), \".ofx\" appended likewise; \"-\" as above",
     .manual = R"roff(Write the OFX file (OFX 1.0.2 in its SGML form);
.B .ofx
is appended likewise, and
.B \-
writes to standard output.
It holds one statement per exported account: an account typed
.B ccard
.RB ( \-t )
as a credit\-card statement, every other one as a checking account, the
unfiled account under its label.
Each transaction carries the record's unique ID from the backup as its
transaction id, so a finance program that remembers them skips the
transactions it already has when a later backup is imported.
A date is noon of its day with the offset of the local time zone on that day
(for instance
.BR 20031231120000[+13] ,
taken from
.B TZ
where it is set), so a program in the same zone reads the record's own day.
An offset outside \-12 to +14 hours, which no zone of the world has (as
.B TZ=XXX-25
claims), gives UTC instead, and a note says so.
A transfer is in the statements of both its accounts, in the other account's
with that account's sign and the record's id followed by
.BR \-T .
A statement's ledger balance is the handheld's balance of its account at the
end of its last day (with the records the filters leave out), the sum of its
amounts as they are written.
With
.B \-b
and
.BR \-from ,
each statement opens at its account's balance at the end of the day before the
first date, one transaction named
.B Balance carried forward
with the id
.B CARRIED\-
and its date (such as
.BR CARRIED\-20030630 ),
in place of the opening balance, so that the statement's amounts still sum to
its ledger balance (less what
.B \-c
or
.B \-r
leave out); without
.BR \-b ,
the statement's amounts leave that balance out.
Control characters in texts are written as blanks.
The same backup, options and time zone give the same bytes.
OFX carries no categories: to keep them, export QIF or CSV too.)roff"},
    {.id = OptionId::JournalOutput,
     .name = "--journal",
     .aliases = "",
     .argument = OptionArgument::File,
     .argumentName = "FILE",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::InputAndOutput,
     .help = "write the books as a journal that hledger and ledger read,\n"
             "in UTF-8: \".journal\" appended unless FILE ends in it or in\n"
             "a dot and three characters; \"-\" as above",
     .manual = R"roff(Write the books as a plain\-text accounting journal that hledger and ledger
read without a rules file, in UTF\-8;
.B .journal
is appended unless
.I file
ends in it or in a dot and three characters, and
.B \-
writes to standard output.
The accounts lie under
.BR assets ,
.B liabilities
(the accounts typed
.BR ccard ),
.BR income ,
.B expenses
and
.B equity
(\(lqOpening Balances\(rq) with the handheld's names, in which a
.B :
becomes
.BR \- ,
control characters and runs of blanks become one blank, and a name taken
before gets
.BR ~2 ,
.BR ~3 ...
A category is an income account when most of its transactions bring money
in, an expense account otherwise.
Each transaction is one entry: the record's account and its other side
(the category, the equity for an opening balance, the other account for a
transfer, which that account receives in its own currency), the payee as
description, the number as code, the memo as a comment, reconciled as
.B *
and cleared as
.BR ! .
A transfer between currencies carries its price
.RB ( @@ ).
With
.BR \-from ,
each account first opens at its balance at the end of the day before, so
the balances at the journal's end are still the handheld's.)roff"},
    {.id = OptionId::BeancountOutput,
     .name = "--beancount",
     .aliases = "",
     .argument = OptionArgument::File,
     .argumentName = "FILE",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::InputAndOutput,
     .help = "write the same books in beancount's syntax (\".beancount\"\n"
             "appended likewise; \"-\" as above)",
     .manual = R"roff(Write the same books in beancount's syntax;
.B .beancount
is appended likewise, and
.B \-
writes to standard output.
Account names keep the ASCII letters and digits of the handheld's names,
every other run of characters becoming
.BR \- ,
under
.BR Assets ,
.BR Liabilities ,
.BR Income ,
.B Expenses
and
.BR Equity .)roff"},
    {.id = OptionId::GnucashOutput,
     .name = "--gnucash",
     .aliases = "",
     .argument = OptionArgument::File,
     .argumentName = "FILE",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::InputAndOutput,
     .help = "write the same books as a GnuCash book (SQLite) that GnuCash\n"
             "opens with File > Open: \".gnucash\" appended likewise; a\n"
             "file only; a book open in GnuCash is refused\n"
             "(all of these and --damaged write their files in one run)",
     .manual = R"roff(Write the same books as a GnuCash book, the SQLite file GnuCash 4 writes,
which GnuCash opens with File > Open, finished: no import, no account to
map, no transfer to match;
.B .gnucash
is appended likewise.
A book is a file of its own: standard output, a pipe or a device is refused,
and so is a book that GnuCash holds open (a row in its
.B gnclock
table), which is left as it is.
The accounts are the journal's, with the journal's names, under GnuCash's
.BR Assets ,
.B Liabilities
(credit cards, typed CREDIT),
.BR Income ,
.B Expenses
and
.B Equity
(\(lqOpening Balances\(rq), bank and cash accounts typed BANK or CASH by
.BR \-t ;
each in its currency, with GnuCash's fraction for it (100 for USD, 1 for
JPY); what an account receives in another currency goes to a sub\-account
named by that currency's code.
Each transaction is one GnuCash transaction posted on its day at 10:59 UTC
(the same day in every time zone): the payee as description, the number as
num, the memo as notes; a transfer is one transaction with a split in each
account, its value in the transaction's currency and its amount in each
account's.
The record's own split is reconciled
.RB ( y )
or cleared
.RB ( c )
as the record is.
GUIDs are random; everything else is the same for the same backup and
options.
.IP
.BR \-o ,
.BR \-q ,
.BR \-\-ofx ,
.BR \-\-journal ,
.B \-\-beancount
and
.B \-\-gnucash
together write their files in one run; no two of them may write to standard
output, nor name one file, however the names are spelled; none may be a
backup database.)roff"},
    {.id = OptionId::DamagedOutput,
     .name = "--damaged",
     .aliases = "",
     .argument = OptionArgument::File,
     .argumentName = "FILE",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::InputAndOutput,
     .help = "write a CSV file of the records the backup's damage left out\n"
             "or that were found without their entry, with every field\n"
             "that could be read; \".csv\" and \"-\" as for -o",
     .manual = R"roff(Write a CSV file, quoted as
.B \-o
writes, with one line per record the backup's damage left out of the export
or that was found without its record\-list entry: the database file, the
position in the record list (or none), the byte offset, the reason, the unique
ID, and every field of a transaction that could be read, raw (the date and
time as their stored numbers, keys as numbers).
.B .csv
is appended likewise, and
.B \-
writes to standard output.
Nothing a damaged backup holds is then lost: what the export leaves out can
be checked by hand.)roff"},
    {.id = OptionId::CsvHeader,
     .name = "--header",
     .aliases = "",
     .argument = OptionArgument::None,
     .argumentName = "",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::InputAndOutput,
     .help = "start the CSV file (and the --damaged file) with a line\n"
             "naming its columns",
     .manual = R"roff(Start the CSV file with a line naming its 17 columns: Date, Time, Account,
Payee, Debit/Credit, Amount, Currency, Rate, Account Amount, Account Currency,
Number, Category, Transfer Account, Tax, Cleared, Reconciled, Memo.)roff"},
    {.id = OptionId::ListBackup,
     .name = "--list",
     .aliases = "",
     .argument = OptionArgument::None,
     .argumentName = "",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::InputAndOutput,
     .help = "print what the backup holds and what an export with the\n"
             "selection (-a, -from, -to, -c, -r, -b) would hold",
     .manual = R"roff(Print the folder, each backup file's records (listed, read whole and
damaged), the accounts, the currencies and the span of the transactions,
then what an export with the selection given
.RB ( \-a ,
.BR \-from ,
.BR \-to ,
.BR \-c ,
.BR \-r ,
.BR \-b )
would hold: the selection in words, the number of rows, and the table an
export shows.)roff"},
    {.id = OptionId::Quiet,
     .name = "--quiet",
     .aliases = "",
     .argument = OptionArgument::None,
     .argumentName = "",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::InputAndOutput,
     .help = "say nothing after a successful export: no row counts and\n"
             "no table; warnings and failures are still told",
     .manual = R"roff(Say nothing after a successful export: neither the files written with their
rows nor the table.
Warnings and failures are still told.)roff"},
    {.id = OptionId::FindBackups,
     .name = "--find",
     .aliases = "",
     .argument = OptionArgument::Folders,
     .argumentName = "FOLDER",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::InputAndOutput,
     .help = "list the backups in the usual places and below the folders\n"
             "given (five levels deep), newest first, with their user,\n"
             "dates and state; given first, followed by folders only",
     .manual = R"roff(List the backups found in the usual places and below each
.I folder
given, five folder levels deep (a copy on a USB stick, for instance), newest
first: for each folder holding both backup files, the user its layout names,
when each file last changed (local time), the number and span of the
transactions and whether the backup is sound, damaged or unreadable.
.B \-\-find
comes first on the command line and is followed by folders only.
The usual places are the folders the handheld's desktop programs write to:
.RS
.TP
Linux
.I ~/.jpilot/backup
(J\-Pilot and pilot\-link)
.TP
macOS
.IR ~/Documents/Palm/Users/ user /Backups
.TP
Windows
.IB %APPDATA% \e\fR...\fP\e user \eBackup
and
.IB "%ProgramFiles%" \e\fR...\fP\e user \eBackup
(and
.BR "%ProgramFiles(x86)%" )
.RE
.IP
When none is found the status is 1 and the message names the places searched.)roff"},
    {.id = OptionId::FromDate,
     .name = "-from",
     .aliases = "",
     .argument = OptionArgument::Date,
     .argumentName = "DATE",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Selection,
     .help = "earliest date exported (default: no bound)",
     .manual = R"roff(The first date exported, inclusive.
Default: no bound.)roff"},
    {.id = OptionId::ToDate,
     .name = "-to",
     .aliases = "",
     .argument = OptionArgument::Date,
     .argumentName = "DATE",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Selection,
     .help = "latest date exported (default: no bound)\n"
             "DATE is MM/DD/YYYY, or DD/MM/YYYY with -d day",
     .manual = R"roff(The last date exported, inclusive.
Default: no bound.
.IP
A
.I date
is written
.BR MM/DD/YYYY ,
or
.B DD/MM/YYYY
when
.B "\-d day"
is given, wherever
.B \-d
stands on the command line, with one or two digits for month and day and four
for the year.
The day must exist, from the year 1904 to 9999.)roff"},
    {.id = OptionId::Account,
     .name = "-a",
     .aliases = "",
     .argument = OptionArgument::Account,
     .argumentName = "NAME",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Selection,
     .help = "export only the account NAME (default: All); the OFX file,\n"
             "the journals and the book also hold the transfers into it",
     .manual = R"roff(Export the account
.I name
only:
an account's name, the unfiled account's name or label, or
.BR All ,
.B all
or
.BR ALL .
Default:
.BR All .
The OFX file, the journals and the book also hold the transfers into it.)roff"},
    {.id = OptionId::ClearedOnly,
     .name = "-c",
     .aliases = "",
     .argument = OptionArgument::None,
     .argumentName = "",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Selection,
     .help = "export only cleared transactions",
     .manual = R"roff(Export only cleared transactions.)roff"},
    {.id = OptionId::ReconciledOnly,
     .name = "-r",
     .aliases = "",
     .argument = OptionArgument::None,
     .argumentName = "",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Selection,
     .help = "export only reconciled transactions",
     .manual = R"roff(Export only reconciled transactions.)roff"},
    {.id = OptionId::OpeningBalances,
     .name = "-b",
     .aliases = "",
     .argument = OptionArgument::None,
     .argumentName = "",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::Selection,
     .help = "export the opening balances too\n"
             "(with -from, the OFX file, the journals and the book open\n"
             "each account at its balance of the day before)",
     .manual = R"roff(Export the opening balances of the accounts too.
They pass the account filter
.RB ( \-a )
only, not the dates nor
.B \-c
and
.BR \-r .
With
.BR \-from ,
the OFX file, the journals and the book open each account instead at its
balance at the end of the day before (the opening balance and every
transaction before the first date).)roff"},
    {.id = OptionId::DateOrder,
     .name = "-d",
     .aliases = "",
     .argument = OptionArgument::Choice,
     .argumentName = "",
     .values = "day month",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Formats,
     .help = "day or month first in dates (default: month)",
     .manual = R"roff(Day or month first in dates.
Default:
.BR month .)roff"},
    {.id = OptionId::YearDigits,
     .name = "-y",
     .aliases = "",
     .argument = OptionArgument::Choice,
     .argumentName = "",
     .values = "2 4",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Formats,
     .help = "digits of the year (default: 4)",
     .manual = R"roff(The digits of the year.
Default:
.BR 4 .)roff"},
    {.id = OptionId::DateSeparator,
     .name = "-s",
     .aliases = "",
     .argument = OptionArgument::Symbol,
     .argumentName = "CHAR",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Formats,
     .help = "date separator (default: /)",
     .manual = R"roff(The date separator.
Default: a slash
.RB ( / ).)roff"},
    {.id = OptionId::TimeSeparator,
     .name = "-h",
     .aliases = "",
     .argument = OptionArgument::Symbol,
     .argumentName = "CHAR",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Formats,
     .help = "time separator, such as : . or , (default: :)",
     .manual = R"roff(The time separator, such as a colon, a full stop or a comma.
Default: a colon
.RB ( : ).)roff"},
    {.id = OptionId::DecimalSymbol,
     .name = "-D",
     .aliases = "",
     .argument = OptionArgument::Symbol,
     .argumentName = "CHAR",
     .values = "",
     .repeatable = false,
     .optionsFile = true,
     .group = OptionGroup::Formats,
     .help = "decimal symbol (default: .)",
     .manual = R"roff(The decimal symbol.
Default: a full stop
.RB ( . ).
.IP
Each symbol is one printable ASCII character; a blank counts.)roff"},
    {.id = OptionId::AccountType,
     .name = "-t",
     .aliases = "",
     .argument = OptionArgument::AccountAndType,
     .argumentName = "NAME TYPE",
     .values = "bank ccard cash",
     .repeatable = true,
     .optionsFile = false,
     .group = OptionGroup::Formats,
     .help = "QIF account type of the account NAME, or of the unfiled\n"
             "account when NAME is its label: bank (default), ccard, cash;\n"
             "in the OFX file a ccard account is a credit-card statement,\n"
             "in the journals and the book a liability",
     .manual = R"roff(The QIF account type of the account
.IR name ,
or of the unfiled account when
.I name
is its label, such as
.BR "Unfiled Account" .
.I type
is
.B bank
(the default),
.B ccard
or
.BR cash ,
in any letter case.
In the OFX file a
.B ccard
account is a credit\-card statement, in the journals and the book a liability.)roff"},
    {.id = OptionId::Utf8,
     .name = "--utf8",
     .aliases = "",
     .argument = OptionArgument::None,
     .argumentName = "",
     .values = "",
     .repeatable = false,
     .optionsFile = false,
     .group = OptionGroup::Formats,
     .help = "write texts converted from Windows-1252 to UTF-8",
     .manual = R"roff(Write the texts converted from Windows\-1252 to UTF\-8.
The names given to
.B \-a
and
.B \-t
are then given in UTF\-8 too.)roff"},
    {.id = OptionId::Help,
     .name = "--help",
     .aliases = "-? ?",
     .argument = OptionArgument::None,
     .argumentName = "",
     .values = "",
     .repeatable = true,
     .optionsFile = false,
     .group = OptionGroup::Information,
     .help = "print this help (quote ? in a shell, which may expand it)",
     .manual = R"roff(Print the help and exit.
In a shell, quote
.B ?
as shown: unquoted, the shell may replace it with the name of a one\-letter
file.)roff"},
    {.id = OptionId::Version,
     .name = "--version",
     .aliases = "",
     .argument = OptionArgument::None,
     .argumentName = "",
     .values = "",
     .repeatable = true,
     .optionsFile = false,
     .group = OptionGroup::Information,
     .help = "print the version",
     .manual = R"roff(Print the version and exit.)roff"},
};

}  // namespace

// Gives the heading for a group of options. The returned views point at string literals, which
// live as long as the program, so a caller may keep them without copying the text.
std::string_view optionGroupTitle(OptionGroup group) {
    // The switch has no default label, so a compiler that checks switches over enums can warn when
    // a new group gets no case here. A default would silence that warning, and the new group would
    // then come out with an empty heading.
    switch (group) {
        // The cases follow the order in which the groups appear in kOptions, where the rows of one
        // group stand together: -l to --find, then -from to -b, then -d to --utf8, then --help and
        // --version. A new row belongs inside the run of its own group if that grouping is to
        // hold.
        case OptionGroup::InputAndOutput:
            return "Input and output";
        case OptionGroup::Selection:
            return "Selection";
        case OptionGroup::Formats:
            return "Formats";
        case OptionGroup::Information:
            return "Information";
    }
    // Reached only by a value that is none of the four enumerators, such as one made by a cast.
    // Without this return such a value would run off the end of the function, which is undefined
    // behaviour. The view returned has length zero and a null data pointer, so its data() must not
    // be handed to code that expects a terminated string.
    return {};
}

// Lets code outside this unit walk the rows, since kOptions itself has internal linkage. The rows
// come in table order, beginning with -l, and are const: a caller can read or point at them but
// not adjust them.
std::span<const OptionRow> optionTable() {
    // The span takes its length from the array's type, so a row added to kOptions is included
    // without a count to update. It stays valid after the return because the array has static
    // storage; a span over a local array would dangle here.
    return kOptions;
}

// Finds a row by its main name or by one of its aliases. The comparison is exact, dashes and
// letter case included: "-d" is the order of day and month while "-D" is the decimal symbol, and
// "-h" is the time separator, not the help. Rows the options file does not read are found too:
// "--ofx" gives its row here, and languageOption then turns it down by optionsFile. The function
// knows nothing of a token's position, so the caller must step over arguments itself; otherwise an
// account named "-c" would be taken for an option.
const OptionRow* findOption(std::string_view spelling) {
    // The loop variable has to be a reference, because its address is what the function returns;
    // the address of a copy would dangle once the loop moved on. The first matching row wins, so a
    // spelling given to two rows would make the later one unreachable by that spelling.
    for (const OptionRow& row : kOptions) {
        // The main name is compared as a whole and first, so an option typed by its main name
        // returns before the aliases of its row are split into words.
        if (row.name == spelling) return &row;
        // A return inside the lambda below would leave only the lambda, not findOption, so a match
        // is carried out of it through this captured flag and acted on after the walk over the
        // words.
        bool alias = false;
        // The "alias ||" keeps an earlier hit while the remaining words are visited. With the
        // spelling "-?" and the aliases "-? ?", the first word sets the flag and the second, "?",
        // differs; a plain assignment would put the flag back to false and lose the match. With
        // the spelling "?" the first word leaves it false and the second sets it.
        forEachWord(row.aliases, [&](std::string_view word) { alias = alias || word == spelling; });
        // An alias gives the same row as the main name: "?", "-?" and "--help" all return one
        // address. Callers can therefore go on with the row's id and need not know which spelling
        // was typed.
        if (alias) return &row;
    }
    // Null is the ordinary answer for a token that spells no option, so callers test the result
    // before using it. In applyOptionTokens it ends as an UnknownToken entry, and reading goes on
    // with the next token.
    return nullptr;
}

// The way back from an id to its row, for code that knows which option it means and wants its
// spelling or texts. It returns a reference, so callers have no null to test, unlike with
// findOption, where the text comes from outside and may match nothing.
const OptionRow& optionRow(OptionId id) {
    // The row is searched by its id instead of being indexed with it, so the order of the
    // enumerators and the order of the rows are independent. Rows can be moved within the table
    // for the sake of the help without touching the enum.
    for (const OptionRow& row : kOptions) {
        if (row.id == id) return row;
    }
    // A reference must name some row, so the function ends on the first one, which is -l. An id
    // without a row would thus come back as the folder option, with a row id different from the
    // one asked for.
    return kOptions[0];  // every id has its row; the table's test holds it
}

// Tells whether a text is one of the values a row lists. The text must equal a whole word: for -d,
// "day" and "month" pass, while "Day", "mon" and "day month" do not. setFromArgument relies on
// this before it sets anything, because its assignments test for one value only: without the
// check, "-d monht" would set day first and "-y 3" would set four digits. It asks only for Choice
// rows, since a row such as -a lists no values and takes free text.
bool isOptionValue(const OptionRow& row, std::string_view text) {
    bool found = false;
    // As in findOption, the flag is combined with "||" so that a later word cannot undo a match:
    // for the values "2 4" and the text "2", the first word sets it and "4" leaves it set. Letter
    // case counts here. The row of -t lists its types in lower case although its manual text
    // allows any case, so "CCARD" matches only if it is lowered before the call.
    forEachWord(row.values, [&](std::string_view word) { found = found || word == text; });
    // For an argument from the options file, false leads to an IgnoredValue entry and leaves the
    // setting as it was. The argument has been consumed by then, so a refused value is not read
    // again as an option of its own.
    return found;
}

}  // namespace zyn
