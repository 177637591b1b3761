/*
 * Builds the pieces of text a journal is made of: account names, currency codes, dates,
 * single-line texts and posting lines. Texts are converted to UTF-8 before the name and code rules
 * are applied, so those rules meet one encoding whatever the source was. The dialect chooses the
 * spelling of the root accounts and one of two rule sets, Beancount's or the plain-text one that
 * GnuCash shares. Names come back in the order of the books' accounts, so a posting's account
 * index also finds its name. No state is kept between calls.
 */
#include "export/journal_texts.h"

#include <algorithm>
#include <unordered_set>

#include "export/cp1252_to_utf8.h"
#include "export/value_format.h"

namespace zyn {

namespace {

// False for every byte above 0x7F and independent of the locale, so the bytes of a multi-byte
// UTF-8 character never count as letters.
bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view rootOf(BooksAccountClass accountClass, JournalDialect dialect) {
    const bool capitalised = dialect != JournalDialect::PlainText;
    switch (accountClass) {
        case BooksAccountClass::Liability:
            return capitalised ? "Liabilities" : "liabilities";
        case BooksAccountClass::Income:
            return capitalised ? "Income" : "income";
        case BooksAccountClass::Expense:
            return capitalised ? "Expenses" : "expenses";
        case BooksAccountClass::Equity:
            return capitalised ? "Equity" : "equity";
        // Shares its result with default, so a class value outside the enumeration lands under
        // assets and the name still has a root.
        case BooksAccountClass::Asset:
        default:
            return capitalised ? "Assets" : "assets";
    }
}

// A blank is added only after some other character, which drops leading blanks and joins runs; at
// most one can remain at the end, and it is removed after the loop. " A:", a tab, " b " gives "A-
// b".
std::string plainTextName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        // Without the cast, bytes above 0x7F would be negative where char is signed, and every
        // non-ASCII letter would turn into blanks.
        const bool blank = c == ' ' || static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c == ':' ? '-' : c);
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out.empty() ? std::string("no name") : out;
}

// Works byte by byte: the first byte outside the letters and digits adds the "-", and the rest of
// the run finds it already there. "café bar" becomes "caf-bar" and then "Caf-bar".
std::string beancountName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (isAsciiLetter(c) || isAsciiDigit(c)) {
            out.push_back(c);
        } else if (!out.empty() && out.back() != '-') {
            out.push_back('-');
        }
    }
    if (!out.empty() && out.back() == '-') out.pop_back();
    if (out.empty()) return "Unnamed";
    if (out.front() >= 'a' && out.front() <= 'z') out.front() = static_cast<char>(out.front() - 32);
    return out;
}

std::string plainTextCommodity(std::string_view code) {
    // all_of is true for an empty range, so without this test an empty code would be returned as
    // empty text.
    if (code.empty()) return "XXX";
    if (std::all_of(code.begin(), code.end(), isAsciiLetter)) return std::string(code);
    std::string out = "\"";
    for (const char c : code) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') continue;
        out.push_back(c == '"' || c == ';' ? '\'' : c);
    }
    out.push_back('"');
    // A size of 2 means only the quotes are left, as for a code made of control characters alone.
    return out.size() == 2 ? std::string("XXX") : out;
}

std::string beancountCommodity(std::string_view code) {
    std::string out;
    for (const char c : code) {
        if (isAsciiLetter(c))
            out.push_back(static_cast<char>(c >= 'a' ? c - 32 : c));
        else if (isAsciiDigit(c) || c == '\'' || c == '.' || c == '_' || c == '-')
            out.push_back(c);
    }
    // The cut comes before the trimming because it can itself leave a "." or "-" at the end.
    if (out.size() > 24) out.resize(24);
    while (!out.empty() && !isAsciiLetter(out.back()) && !isAsciiDigit(out.back())) out.pop_back();
    if (out.empty()) return "XXX";
    if (!isAsciiLetter(out.front())) out.insert(out.begin(), 'C');
    // A lone letter is lengthened, so "a" becomes "AX", while "7" is already "C7" by now.
    if (out.size() == 1) out.push_back('X');
    // The "C" put in front can make 25 characters out of 24, so the code is cut and trimmed again.
    // This loop needs no test for empty, since the first character is a letter by now and stops
    // it.
    if (out.size() > 24) out.resize(24);
    while (!isAsciiLetter(out.back()) && !isAsciiDigit(out.back())) out.pop_back();
    return out;
}

}  // namespace

std::string utf8Text(std::string_view text, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? std::string(text) : cp1252ToUtf8(text);
}

std::string journalDate(std::int32_t day) {
    const CalendarDate date = calendarDate(day);
    std::string text = std::to_string(date.year);
    for (const std::int32_t part : {date.month, date.day}) {
        text.push_back('-');
        if (part < 10) text.push_back('0');
        text.append(std::to_string(part));
    }
    return text;
}

std::string journalLine(std::string_view text, TextEncoding encoding) {
    std::string line = utf8Text(text, encoding);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = ' ';
    const std::size_t first = line.find_first_not_of(' ');
    // Covers empty and all-blank texts; substr would throw for a start of npos.
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') + 1 - first);
}

std::vector<std::string> journalAccountNames(const Books& books, JournalDialect dialect,
                                             TextEncoding encoding) {
    const bool bean = dialect == JournalDialect::Beancount;
    std::vector<std::string> names;
    std::unordered_set<std::string> taken;
    for (const BooksAccount& account : books.accounts) {
        const std::string text = utf8Text(account.name, encoding);
        const std::string base = std::string(rootOf(account.accountClass, dialect)) + ":" +
                                 (bean ? beancountName(text) : plainTextName(text));
        // The root is part of the compared name, so accounts of the same name under assets and
        // expenses both keep it.
        std::string name = base;
        // The suffix goes on the base each time, giving "~2" and then "~3", not "~2~3". Names made
        // this way count as taken too: accounts A, A and "A~2" become "A", "A~2" and "A~2~2".
        for (int suffix = 2; taken.contains(name); ++suffix)
            name = base + (bean ? "-" : "~") + std::to_string(suffix);
        // Must come before the move below, which leaves the name's content unspecified.
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

std::string journalCommodity(const Currency& currency, JournalDialect dialect,
                             TextEncoding encoding) {
    const std::string code = utf8Text(currency.codeText(), encoding);
    return dialect == JournalDialect::Beancount ? beancountCommodity(code)
                                                : plainTextCommodity(code);
}

void appendJournalAmount(std::string& out, const WrittenAmount& amount,
                         const std::string& commodity) {
    appendWrittenAmount(out, amount);
    out.push_back(' ');
    out.append(commodity);
}

void appendJournalPosting(std::string& out, std::string_view indent, const std::string& account,
                          const BooksPosting& posting, const std::string& currency,
                          JournalDialect dialect, TextEncoding encoding) {
    out.append(indent);
    out.append(account);
    out.append("  ");
    const std::string commodity = journalCommodity(*posting.commodity, dialect, encoding);
    appendJournalAmount(out, posting.amount, commodity);
    // Compares the written texts, not the currency records, so the caller must have made the
    // currency with journalCommodity in the same dialect and encoding.
    if (commodity != currency) {
        out.append(" @@ ");
        WrittenAmount price = posting.value;
        // The posting's amount alone carries the sign, so a value of -12.50 is written as "@@
        // 12.50". The change is made to a copy and leaves the posting as it was.
        if (price.units < 0) price.units = -price.units;
        appendJournalAmount(out, price, currency);
    }
    out.push_back('\n');
}

}  // namespace zyn
