/*
 * Writes the books in two passes over the transactions. The first collects the commodities and
 * marks the accounts in use, so that all declarations stand ahead of the entries; the second
 * writes each transaction with its comments and postings. Both passes append to one string, which
 * is handed to the stream in blocks. Accounts are reached by index throughout: names, usage marks
 * and postings all follow the order of the books' accounts.
 */
#include "export/journal_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "export/journal_texts.h"
#include "export/value_format.h"

namespace zyn {

namespace {

// Used for declarations and postings alike, so that each name is posted exactly as it was
// declared.
constexpr JournalDialect kDialect = JournalDialect::PlainText;

// A record's code: its number without the parenthesis that would end it.
std::string codeText(std::string_view number, TextEncoding encoding) {
    // Line breaks become blanks here; one left in the number would split the transaction's first
    // line. "12(a)" ends up as "12(a]".
    std::string code = journalLine(number, encoding);
    for (char& c : code)
        if (c == ')') c = ']';
    return code;
}

// The description ends where a comment would start.
std::string description(const BooksTransaction& entry, TextEncoding encoding) {
    // Both kinds of balance return before the record is read.
    if (entry.kind == BooksEntryKind::OpeningBalance) return "Opening Balance";
    if (entry.kind == BooksEntryKind::CarriedBalance) return "Balance carried forward";
    std::string text = journalLine(entry.record->payee, encoding);
    for (char& c : text)
        if (c == ';') c = ',';
    return text;
}

// The indent places the comment inside the transaction above it. An empty text adds no line at
// all.
void appendComment(std::string& out, const std::string& text) {
    if (text.empty()) return;
    out.append("    ; ");
    out.append(text);
    out.push_back('\n');
}

}  // namespace

void writeJournal(std::ostream& out, const Books& books, TextEncoding encoding) {
    const std::vector<std::string> names = journalAccountNames(books, kDialect, encoding);
    std::string text;
    // Each commodity once, with the decimals of the first currency that bears it.
    std::vector<std::string> commodities;
    // Runs parallel to the books' accounts and to the names.
    std::vector<bool> used(books.accounts.size(), false);
    for (const BooksTransaction& entry : books.transactions) {
        for (const BooksPosting& posting : entry.postings) {
            // Has to stay above the two continue statements; otherwise an account whose postings
            // are all in commodities already declared would get no declaration.
            used[posting.account] = true;
            const std::string commodity = journalCommodity(*posting.commodity, kDialect, encoding);
            if (std::find(commodities.begin(), commodities.end(), commodity) != commodities.end())
                continue;
            commodities.push_back(commodity);
            text.append("commodity " + commodity + "\n");
            // A format without a decimal mark is refused by hledger; without the
            // format both readers take the whole numbers as written.
            if (posting.commodity->hasDecimals == 0) continue;
            text.append("    format ");
            // A sample, not an amount from the books: readers take from it the two decimals and
            // the commodity's place behind the number. Using the posting's own function keeps the
            // two alike.
            appendJournalAmount(text, {100000, true}, commodity);
            text.push_back('\n');
        }
    }
    if (!commodities.empty()) text.push_back('\n');
    // Waits until the loop above has ended, since only then are all the marks set.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (used[i]) text.append("account " + names[i] + "\n");

    for (const BooksTransaction& entry : books.transactions) {
        text.push_back('\n');
        text.append(journalDate(entry.day));
        // Followed only where the kind is Transaction, as each use below checks first.
        const Transaction* record = entry.record;
        if (entry.kind == BooksEntryKind::Transaction && record->isReconciled != 0)
            text.append(" *");
        else if (entry.kind == BooksEntryKind::Transaction && record->isCleared != 0)
            text.append(" !");
        if (entry.kind == BooksEntryKind::Transaction) {
            const std::string code = codeText(record->number, encoding);
            // A number of nothing but blanks comes back empty, and no "()" is written.
            if (!code.empty()) text.append(" (" + code + ")");
        }
        const std::string payee = description(entry, encoding);
        if (!payee.empty()) text.append(" " + payee);
        text.push_back('\n');
        if (entry.kind == BooksEntryKind::Transaction)
            appendComment(text, journalLine(record->memo, encoding));
        appendComment(text, journalLine(entry.note, encoding));
        // Made in the same way as the postings' commodities, because appendJournalPosting compares
        // the two texts to decide whether a price is needed.
        const std::string currency = journalCommodity(*entry.currency, kDialect, encoding);
        for (const BooksPosting& posting : entry.postings) {
            appendJournalPosting(text, "    ", names[posting.account], posting, currency, kDialect,
                                 encoding);
        }
        // Tested between transactions, so a block can exceed 64 KiB by part of the last one.
        if (text.size() >= 64 * 1024) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    // Hands on whatever was added since the last full block.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace zyn
