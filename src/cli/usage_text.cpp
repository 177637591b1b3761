#include "cli/usage_text.h"

namespace zyn {

std::string commandLineUsage() {
    return R"(Usage: zynexport [options] (-o FILE | -q FILE | --ofx FILE |
                           --journal FILE | --beancount FILE |
                           --gnucash FILE | --damaged FILE | --list)
       zynexport --find [FOLDER...]

Reads ZYNListDB.pdb and ZYNTransDB.pdb, the backup of the Zynfold handheld
finance application, and exports the transactions as a quoted CSV file, a
QIF file, an OFX file, a double-entry journal or a GnuCash book.

Input and output:
  -l FOLDER       folder holding the two backup files (default: current folder)
  -o FILE         write the CSV file; ".csv" is appended unless FILE already
                  ends in a dot and three characters; "-" is standard output
  -q FILE         write the QIF file, ".qif" appended likewise; "-" as above
  --ofx FILE      write the OFX file (statements for finance programs, without
                  categories), ".ofx" appended likewise; "-" as above
  --journal FILE  write the books as a journal that hledger and ledger read,
                  in UTF-8: ".journal" appended unless FILE ends in it or in
                  a dot and three characters; "-" as above
  --beancount FILE
                  write the same books in beancount's syntax (".beancount"
                  appended likewise; "-" as above)
  --gnucash FILE  write the same books as a GnuCash book (SQLite) that GnuCash
                  opens with File > Open: ".gnucash" appended likewise; a
                  file only; a book open in GnuCash is refused
                  (all of these and --damaged write their files in one run)
  --damaged FILE  write a CSV file of the records the backup's damage left out
                  or that were found without their entry, with every field
                  that could be read; ".csv" and "-" as for -o
  --header        start the CSV file (and the --damaged file) with a line
                  naming its columns
  --list          print what the backup holds and what an export with the
                  selection (-a, -from, -to, -c, -r, -b) would hold
  --quiet         say nothing after a successful export: no row counts and
                  no table; warnings and failures are still told
  --find [FOLDER...]
                  list the backups in the usual places and below the folders
                  given (five levels deep), newest first, with their user,
                  dates and state; given first, followed by folders only

Selection:
  -from DATE      earliest date exported (default: no bound)
  -to DATE        latest date exported (default: no bound)
                  DATE is MM/DD/YYYY, or DD/MM/YYYY with -d day
  -a NAME         export only the account NAME (default: All); the OFX file,
                  the journals and the book also hold the transfers into it
  -c              export only cleared transactions
  -r              export only reconciled transactions
  -b              export the opening balances too
                  (with -from, the OFX file, the journals and the book open
                  each account at its balance of the day before)

Formats:
  -d day|month    day or month first in dates (default: month)
  -y 2|4          digits of the year (default: 4)
  -s CHAR         date separator (default: /)
  -h CHAR         time separator, such as : . or , (default: :)
  -D CHAR         decimal symbol (default: .)
  -t NAME TYPE    QIF account type of the account NAME, or of the unfiled
                  account when NAME is its label: bank (default), ccard, cash;
                  in the OFX file a ccard account is a credit-card statement,
                  in the journals and the book a liability
  --utf8          write texts converted from Windows-1252 to UTF-8

  --help, -?, '?' print this help (quote ? in a shell, which may expand it)
  --version       print the version

After an export, a table on standard error shows each account's rows, first
and last date and the total of its amounts, to compare with the handheld.
An export replaces its file only once the new content is complete; a device or
a pipe is written as named. Standard output that a reader closes early (| head)
ends quietly.

Exit codes: 0 done, 1 backup files missing, unreadable or refused, 2 bad command
line, 3 an output could not be written, 4 done but the backup is damaged (3 when
both).

Examples:
)"
#ifdef _WIN32
           R"(  zynexport --find
  zynexport --find E:\
  zynexport -l "C:\Program Files (x86)\Palm\Jane\Backup" --list
  zynexport -l E:\backup -o transactions.csv
  zynexport -l E:\backup -b -t Visa ccard -q money.qif
  zynexport -l E:\backup -b -t Visa ccard --ofx money.ofx
  zynexport -l E:\backup -b -t Visa ccard --journal money.journal
  zynexport -l E:\backup -from 01/01/2003 -to 03/31/2003 -a Checking -c -o -
  zynexport -l E:\backup -d day -s . -D , -h . -from 01/01/2003 -to 31/03/2003 ^
      -o q1.csv -q q1.qif
)"
#else
           R"(  zynexport --find
  zynexport --find /media
  zynexport -l ~/.jpilot/backup --list
  zynexport -l ~/.jpilot/backup -o transactions.csv
  zynexport -l ~/.jpilot/backup -b -t Visa ccard -q money.qif
  zynexport -l ~/.jpilot/backup -b -t Visa ccard --ofx money.ofx
  zynexport -l ~/.jpilot/backup -b -t Visa ccard --gnucash money.gnucash
  zynexport -l ~/.jpilot/backup -b -t Visa ccard --journal money.journal
  zynexport -l backup -from 01/01/2003 -to 03/31/2003 -a Checking -c -o -
  zynexport -l backup -d day -s . -D , -h . -from 01/01/2003 -to 31/03/2003 \
      -o q1.csv -q q1.qif
)"
#endif
        ;
}

std::string commandLineVersion() {
    return std::string("zynexport ") + ZYN_VERSION;
}

}  // namespace zyn
