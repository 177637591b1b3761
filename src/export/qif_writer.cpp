/*
 * Turns export rows into QIF text on a stream. The preamble is either one type header, for a
 * single account, or the list of accounts; each row then becomes a record closed by "^". When all
 * accounts are exported, an account header goes before a transaction whose account differs from
 * the previous one's, so rows grouped by account need the fewest headers. Headers and records
 * share the buffer text_, so each is written out before the next is built.
 */
#include "export/qif_writer.h"

#include <algorithm>

#include "export/record_sign.h"
#include "export/value_format.h"

namespace zyn {

namespace {

// The views point at string literals, so they stay valid after namesOf returns. accountLine
// already holds its field code T and is passed to appendLine as a code without a value.
struct QifTypeNames {
    std::string_view accountLine;
    std::string_view typeHeader;
};

// Any stored value other than CCard and Cash is written as Bank.
QifTypeNames namesOf(QifAccountType type) {
    switch (type) {
        case QifAccountType::CCard:
            return {"TCCard", "!Type:CCard"};
        case QifAccountType::Cash:
            return {"TCash", "!Type:Cash"};
        case QifAccountType::Bank:
        default:
            return {"TBank", "!Type:Bank"};
    }
}

// One QIF line: its code and its value. A line break inside the value would start a
// line that a reader takes for another field, so CR and LF become blanks.
void appendLine(std::string& out, std::string_view code, std::string_view value = {}) {
    const std::size_t start = out.size();
    // Sized once for code, value and line end: "N" with "Cash" adds 6 characters. The resize may
    // move the buffer, so value must not point into out.
    out.resize(start + code.size() + value.size() + 1);
    char* next = std::copy(code.begin(), code.end(), out.data() + start);
    // One character replaces one, so the size reserved above holds; a CR LF pair becomes two
    // blanks.
    for (const char c : value) *next++ = c == '\r' || c == '\n' ? ' ' : c;
    *next = '\n';
}

void appendAccountHeader(std::string& out, QifAccountType type, std::string_view account) {
    const QifTypeNames names = namesOf(type);
    // The fixed text takes at most 32 characters, with CCard, so 40 is enough.
    out.reserve(out.size() + account.size() + 40);
    appendLine(out, "!Account");
    appendLine(out, "N", account);
    appendLine(out, names.accountLine);
    appendLine(out, "^");
    appendLine(out, names.typeHeader);
}

void write(std::ostream& out, const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

// positions_ refers to the accounts in listDb, which must therefore outlive the writer.
QifWriter::QifWriter(std::ostream& out, const ListDatabase& listDb,
                     const std::vector<QifAccountType>& accountTypes,
                     const ExportSettings& settings)
    : out_(out),
      listDb_(listDb),
      accountTypes_(accountTypes),
      allAccounts_(isAllAccounts(settings.accountName)),
      accountName_(settings.accountName),
      positions_(listDb) {}

void QifWriter::writeAccountHeader(std::string_view account) {
    text_.clear();
    appendAccountHeader(text_, positions_.typeOf(accountTypes_, account), account);
    write(out_, text_);
}

void QifWriter::writeQifPreamble() {
    std::string text;
    if (!allAccounts_) {
        const QifAccountType type = positions_.typeOf(accountTypes_, accountName_);
        appendLine(text, namesOf(type).typeHeader);
        write(out_, text);
        return;
    }
    appendLine(text, "!Option:AutoSwitch");
    appendLine(text, "!Account");
    for (std::size_t i = 0; i < positions_.count(); ++i) {
        const bool realAccount = i != positions_.unfiledPosition();
        const QifAccountType type = qifTypeAt(accountTypes_, i);
        appendLine(text, "N", positions_.nameAt(i));
        appendLine(text, namesOf(type).accountLine);
        // realAccount is tested before the accounts are indexed: the unfiled position equals
        // accounts.size(), one past the last element. A limit of zero gets no line.
        if (realAccount && type == QifAccountType::CCard && listDb_.accounts[i].creditLimit != 0.0)
            appendLine(text, "L", formatRate(listDb_.accounts[i].creditLimit, "."));
        appendLine(text, "^");
    }
    appendLine(text, "!Clear:AutoSwitch");
    // Set again after the clear, so the option is on for the records that follow the list.
    appendLine(text, "!Option:AutoSwitch");
    write(out_, text);
}

// Leaves previousAccount_ as it was, so the transaction after an opening balance still gets its
// own header if its account differs from that of the last transaction.
void QifWriter::writeQifOpeningBalance(const ExportRow& row) {
    const std::string_view account = positions_.qifName(row.account);
    if (allAccounts_) writeAccountHeader(account);
    writeEntry(row, &account);
}

void QifWriter::writeQifTransaction(const ExportRow& row) {
    const std::string_view account = positions_.qifName(row.account);
    // After a Checking row, another Checking row gets no header and a Savings row does.
    if (allAccounts_ && account != previousAccount_) writeAccountHeader(account);
    writeQifEntry(row);
    previousAccount_.assign(account);
}

// Writes the bare record: no account header, and previousAccount_ is not updated.
void QifWriter::writeQifEntry(const ExportRow& row) {
    writeEntry(row, nullptr);
}

// A non-null openingBalanceAccount selects the opening balance form and outranks the row's
// transfer flag and category.
void QifWriter::writeEntry(const ExportRow& row, const std::string_view* openingBalanceAccount) {
    const std::size_t accountSize =
        openingBalanceAccount != nullptr ? openingBalanceAccount->size() : 0;
    // Room for the values and the codes and line ends of the up to eight lines.
    std::string& text = text_;
    text.clear();
    // Codes, brackets and line ends take at most 20 of the 26. An unfiled label longer than the
    // stored name may exceed the estimate, which costs only a reallocation.
    text.reserve(row.date.size() + row.accountAmount.size() + row.number.size() + row.payee.size() +
                 row.memo.size() + row.category.size() + row.transferAccount.size() + accountSize +
                 26);
    appendLine(text, "D", row.date);
    // row.record is dereferenced, so it must be set. The sign is split off and goes into the code:
    // digits 25.00 with a sign give "T-25.00".
    const SignedText amount = signedAmountText(row.accountAmount, *row.record);
    appendLine(text, amount.sign.empty() ? "T" : "T-", amount.digits);
    // Reconciled outranks cleared, so a row with both gets only CX.
    if (!row.reconciled.empty())
        appendLine(text, "CX");
    else if (!row.cleared.empty())
        appendLine(text, "C*");
    // An empty number drops its line, while payee and memo are written even when empty.
    if (!row.number.empty()) appendLine(text, "N", row.number);
    appendLine(text, "P", row.payee);
    appendLine(text, "M", row.memo);
    if (openingBalanceAccount == nullptr && row.transfer) {
        // Quicken's transfer form: the importer books the other account's side itself.
        appendLine(text, "L[", positions_.qifName(row.transferAccount));
        // appendLine has already ended the line, so the bracket overwrites the line break, which
        // is then put back: "L[Savings" becomes "L[Savings]".
        text.back() = ']';
        text.push_back('\n');
    } else if (openingBalanceAccount == nullptr) {
        appendLine(text, "L", row.category);
    } else {
        // The QIF form of an opening balance: a transfer from the account itself.
        appendLine(text, "L[", *openingBalanceAccount);
        text.back() = ']';
        text.push_back('\n');
    }
    appendLine(text, "^");
    write(out_, text);
}

}  // namespace zyn
