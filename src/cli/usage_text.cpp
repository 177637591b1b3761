/*
 * Puts together the texts for help and version. The help is fixed text around the list from
 * optionsHelp, so the option descriptions come from the option table, while the synopsis, exit
 * codes and examples are written out here and must be kept in step by hand.
 */
#include "cli/usage_text.h"

#include "cli/option_help.h"

namespace zyn {

// Raw strings print as they stand, including the backslashes in Windows paths and the one that
// continues a shell line in the last example. The list from optionsHelp opens with a blank line of
// its own, and the string after it starts with a line break to leave another. The examples differ
// by platform in paths and in the continuation sign; the semicolon after #endif ends the
// expression for both variants.
std::string commandLineUsage() {
    return R"(Usage: zynexport [options] (-o FILE | -q FILE | --ofx FILE |
                           --journal FILE | --beancount FILE |
                           --gnucash FILE | --damaged FILE | --list)
       zynexport --find [FOLDER...]

Reads ZYNListDB.pdb and ZYNTransDB.pdb, the backup of the Zynfold handheld
finance application, and exports the transactions as a quoted CSV file, a
QIF file, an OFX file, a double-entry journal or a GnuCash book.
)" + optionsHelp() +
           R"(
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

// ZYN_VERSION must be something that can be appended to a std::string, such as a string literal.
std::string commandLineVersion() {
    return std::string("zynexport ") + ZYN_VERSION;
}

}  // namespace zyn
