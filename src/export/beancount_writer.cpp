/*
 * Turns finished books into beancount text in two passes over the transactions. The first pass
 * collects the earliest day, the commodities and the accounts that receive postings, because these
 * declarations go above the entries that use them. The second writes each entry with its postings.
 * Both passes take names, dates and commodities from the same journal functions with one dialect
 * and encoding, so a declared name is spelled as in the postings.
 */
#include "export/beancount_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "export/journal_texts.h"
#include "export/value_format.h"

namespace zyn {

namespace {

constexpr JournalDialect kDialect = JournalDialect::Beancount;

// A string in double quotes, with a backslash before a quote or a backslash.
std::string quotedString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // A text a"b\c comes out as "a\"b\\c". Other bytes are copied as they are.
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// The two balance kinds are answered before the record is read, because a carried balance has a
// null record.
std::string payeeOf(const BooksTransaction& entry, TextEncoding encoding) {
    if (entry.kind == BooksEntryKind::OpeningBalance) return "Opening Balance";
    if (entry.kind == BooksEntryKind::CarriedBalance) return "Balance carried forward";
    return journalLine(entry.record->payee, encoding);
}

}  // namespace

void writeBeancount(std::ostream& out, const Books& books, const Currency& homeCurrency,
                    TextEncoding encoding) {
    // Runs parallel to books.accounts, so posting.account indexes both.
    const std::vector<std::string> names = journalAccountNames(books, kDialect, encoding);
    std::string text = "option \"operating_currency\" " +
                       quotedString(journalCommodity(homeCurrency, kDialect, encoding)) + "\n";
    // Stands only when there are no transactions; the first entry replaces it whatever its day.
    std::int32_t firstDay = 1;
    std::vector<std::string> commodities;
    std::vector<bool> used(books.accounts.size(), false);
    for (const BooksTransaction& entry : books.transactions) {
        // The entries are not sorted by day, so the minimum needs a look at each of them.
        if (&entry == &books.transactions.front() || entry.day < firstDay) firstDay = entry.day;
        for (const BooksPosting& posting : entry.postings) {
            used[posting.account] = true;
            const std::string commodity = journalCommodity(*posting.commodity, kDialect, encoding);
            // Compared as written text, so two currencies that come out alike are declared once.
            if (std::find(commodities.begin(), commodities.end(), commodity) == commodities.end())
                commodities.push_back(commodity);
        }
    }
    const std::string opened = journalDate(firstDay);
    text.push_back('\n');
    for (const std::string& commodity : commodities)
        text.append(opened + " commodity " + commodity + "\n");
    for (std::size_t i = 0; i < names.size(); ++i)
        if (used[i]) text.append(opened + " open " + names[i] + "\n");

    for (const BooksTransaction& entry : books.transactions) {
        const Transaction* record = entry.record;
        const bool transaction = entry.kind == BooksEntryKind::Transaction;
        // The test of the kind must come first: it keeps the null record of a carried balance from
        // being read.
        const bool cleared = !transaction || record->isCleared != 0 || record->isReconciled != 0;
        text.push_back('\n');
        text.append(journalDate(entry.day) + (cleared ? " * " : " ! "));
        text.append(quotedString(payeeOf(entry, encoding)) + " ");
        // An empty memo is still written as "", since beancount reads a lone string as the
        // narration, not the payee.
        text.append(quotedString(transaction ? journalLine(record->memo, encoding) : "") + "\n");
        if (transaction) {
            const std::string number = journalLine(record->number, encoding);
            if (!number.empty()) text.append("  number: " + quotedString(number) + "\n");
        }
        if (!entry.note.empty())
            text.append("  note: " + quotedString(journalLine(entry.note, encoding)) + "\n");
        const std::string currency = journalCommodity(*entry.currency, kDialect, encoding);
        for (const BooksPosting& posting : entry.postings) {
            appendJournalPosting(text, "  ", names[posting.account], posting, currency, kDialect,
                                 encoding);
        }
        // Checked after a whole entry, so the buffer can pass 64 KiB by part of one entry.
        if (text.size() >= 64 * 1024) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace zyn
