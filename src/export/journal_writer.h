#pragma once

// The books as a plain-text accounting journal that hledger and ledger both read
// without a rules file, in UTF-8: each currency declared (with a format of two
// decimals where it has them), each
// account that takes a posting declared, then one transaction per opening balance,
// carried balance and record, in the books' order. A transaction is dated
// YYYY-MM-DD and marked "*" when reconciled, "!" when only cleared; the record's
// number is its code in parentheses, its payee its description (opening balances
// "Opening Balance", carried balances "Balance carried forward"), its memo and the
// books' note comments on lines of their own. A posting in another commodity than its
// transaction's carries its value as a total price ("@@"), so every transaction
// balances. Names follow journal_texts.h.

#include <ostream>

#include "export/books.h"
#include "export/export_settings.h"

namespace zyn {

void writeJournal(std::ostream& out, const Books& books, TextEncoding encoding);

}  // namespace zyn
