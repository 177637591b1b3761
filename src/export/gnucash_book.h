#pragma once

// The books as a GnuCash 4.x book in SQLite, the format GnuCash writes when a book is
// saved as "sqlite3"; the tables and versions rows are GnuCash's own
// (gnucash_schema.h). The book holds:
//
// - a root account with the five top-level accounts GnuCash's books start with
//   (Assets, Liabilities, Income, Expenses, Equity: placeholders in the home
//   currency); below them every account of the books that takes a posting, and every
//   account of the list the account filter selects, named as journal_texts.h names them for
//   GnuCash: bank and cash accounts BANK and CASH, credit cards CREDIT, categories
//   INCOME or EXPENSE, "Opening Balances" EQUITY. A GnuCash account holds one
//   commodity: what an account receives in another commodity than its own goes to
//   a sub-account named by that commodity's code.
// - each account's commodity: a currency GnuCash knows in its CURRENCY namespace
//   with GnuCash's fraction (gnucash_currencies.h), any other code in the NONISO
//   namespace with the fraction its decimals give. Where the handheld writes more
//   decimals than that fraction holds, the account keeps them (non-standard SCU).
// - one transaction per opening balance, carried balance and record, in the
//   transaction's currency, posted on its day at 10:59:00 UTC (the time GnuCash
//   gives a date, the same day in every zone) and entered then too, with the day in
//   its "date-posted" slot; description the payee ("Opening Balance", "Balance
//   carried forward"), num the number, notes the memo and the books' note, each on
//   one line. A split per posting, its value in the transaction's currency and its
//   amount in its account's commodity; the split of the record's own account is
//   reconciled ("y", dated the post date) or cleared ("c") as the record is, every
//   other split "n".
//
// GUIDs are random, as GnuCash makes them (the accounts', the transactions' and the
// splits' each drawn together and written in ascending order, the splits account by
// account, which SQLite indexes fastest); everything else is the same for the same
// books. The book is written into one transaction of SQLite's, many rows to a
// statement, in pages of 16 KiB, without a rollback journal: a file that fails is
// thrown away whole.

#include <optional>
#include <string>

#include "export/books.h"
#include "export/export_settings.h"

namespace zyn {

// False in a build without SQLite (the Windows programs, the page): there the book
// is never written.
bool gnucashBooksWritten();

struct GnuCashWrite {
    bool ok = false;
    std::string reason;  // why it failed, as SQLite tells it
};

// Writes the book into the file of that name, which is empty or does not exist.
GnuCashWrite writeGnuCashBook(const std::string& path, const Books& books,
                              const Currency& homeCurrency, TextEncoding encoding);

// Who holds a GnuCash book open: "HOST, process PID" from its gnclock table's row;
// nothing when the file is no book, cannot be read or holds no lock.
std::optional<std::string> gnucashLockHolder(const std::string& path);

}  // namespace zyn
