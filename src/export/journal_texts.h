#pragma once

// The texts the journals give the books' dates, accounts and currencies. Both are
// UTF-8 (texts the handheld wrote in Windows-1252 are converted), and every account
// name is unique: a name that an earlier account already took gets "~2", "~3"...
// (in beancount "-2", "-3"...) appended, accounts taken in the books' order.
//
// Plain-text journal (hledger and ledger): the account sits under assets,
// liabilities, income, expenses or equity ("equity:Opening Balances") with the
// handheld's name, in which a ":" (which would open a sub-account) becomes "-", a
// control character or tab becomes a blank, runs of blanks (two blanks would end the
// name) become one, and blanks around the name go; a leading digit stays. An empty
// name becomes "no name". A currency whose code is letters alone is written as it
// is, any other in double quotes ("???"), a quote or ";" in it becoming "'", an empty
// code "XXX".
//
// Beancount: the account sits under Assets, Liabilities, Income, Expenses or Equity
// ("Equity:Opening-Balances"); of the handheld's name the ASCII letters and digits
// stay, every run of other characters (blanks, ":", punctuation, any letter beyond
// ASCII) becomes one "-", a "-" at either end goes, and a first lowercase letter is
// made uppercase; a leading digit stays. A name left empty becomes "Unnamed". A
// currency's code is made uppercase, keeps its letters, digits and the characters
// ' . _ -, starts with a letter ("C" is put in front otherwise), ends with a letter or
// a digit and holds at most 24 characters; a code left empty becomes "XXX".
//
// GnuCash: the plain-text journal's names under the top-level accounts GnuCash's own
// books start with, Assets, Liabilities, Income, Expenses and Equity ("Equity:Opening
// Balances"); ":" separates the levels there too. Its currencies are not named here
// (gnucash_currencies.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/list_database.h"
#include "export/books.h"
#include "export/export_settings.h"

namespace zyn {

enum class JournalDialect { PlainText, Beancount, GnuCash };

// The text in UTF-8.
std::string utf8Text(std::string_view text, TextEncoding encoding);

// A day number as YYYY-MM-DD; a day number naming no day is the calendar's first day.
std::string journalDate(std::int32_t day);

// The text on one line: control characters become blanks, blanks around it go.
std::string journalLine(std::string_view text, TextEncoding encoding);

// One name per account of the books, in their order.
std::vector<std::string> journalAccountNames(const Books& books, JournalDialect dialect,
                                             TextEncoding encoding);

std::string journalCommodity(const Currency& currency, JournalDialect dialect,
                             TextEncoding encoding);

// "12.50 USD": an amount as written, then its commodity.
void appendJournalAmount(std::string& out, const WrittenAmount& amount,
                         const std::string& commodity);

// One posting line: the indent, the account's name, two blanks, the amount in the
// posting's commodity and, when that is not the transaction's currency, its value in
// that currency as a total price ("@@ 12.50 USD"), which both dialects read.
void appendJournalPosting(std::string& out, std::string_view indent, const std::string& account,
                          const BooksPosting& posting, const std::string& currency,
                          JournalDialect dialect, TextEncoding encoding);

}  // namespace zyn
