#pragma once

// The books in beancount's syntax, in UTF-8: the operating currency (the home
// currency's), each commodity declared and each account opened on the books' first
// day, then one transaction per opening balance, carried balance and record, in the
// books' order. A transaction is flagged "*" when cleared or reconciled and "!"
// otherwise; its payee and its memo are its two strings (opening balances "Opening
// Balance", carried balances "Balance carried forward"), its number and the books'
// note are metadata. A posting in another commodity than its transaction's carries its
// value as a total price ("@@"). Names follow journal_texts.h.

#include <ostream>

#include "export/books.h"
#include "export/export_settings.h"

namespace zyn {

void writeBeancount(std::ostream& out, const Books& books, const Currency& homeCurrency,
                    TextEncoding encoding);

}  // namespace zyn
