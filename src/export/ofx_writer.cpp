#include "export/ofx_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "export/qif_type_positions.h"
#include "export/record_dates.h"
#include "export/value_format.h"

namespace zyn {

namespace {

// OFX's length limits of the texts written.
constexpr std::size_t kAccountIdLength = 22;
constexpr std::size_t kNameLength = 32;
constexpr std::size_t kCheckNumberLength = 12;
constexpr std::size_t kMemoLength = 255;

constexpr std::string_view kOpeningBalanceName = "Opening Balance";
// The account id of an account whose name leaves nothing to write.
constexpr std::string_view kNamelessAccountId = "(no name)";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A text as OFX carries it: on one line (CR and LF as blanks), without blanks around
// it, and at most maxCharacters characters long. Empty when only blanks were left.
std::string ofxText(std::string_view text, std::size_t maxCharacters, TextEncoding encoding) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::string_view view = line;
    while (!view.empty() && isBlank(view.front())) view.remove_prefix(1);
    view = cutToCharacters(view, maxCharacters, encoding);
    while (!view.empty() && isBlank(view.back())) view.remove_suffix(1);
    return std::string(view);
}

// The characters that would open a tag or an entity are written as entities.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            default:
                out.push_back(c);
        }
    }
}

// An aggregate's opening or closing tag on a line of its own.
void appendTag(std::string& out, std::string_view tag) {
    out.push_back('<');
    out.append(tag);
    out.append(">\n");
}

// An element: its tag and its value, not closed.
void appendElement(std::string& out, std::string_view tag, std::string_view value) {
    out.push_back('<');
    out.append(tag);
    out.push_back('>');
    appendEscaped(out, value);
    out.push_back('\n');
}

void appendPadded(std::string& out, std::uint32_t value, int width, int base = 10) {
    std::array<char, 16> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, base);
    const auto length = static_cast<int>(result.ptr - digits.data());
    if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
    for (const char* c = digits.data(); c != result.ptr; ++c)
        out.push_back(*c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c);
}

// The last day an OFX date can name.
std::int32_t lastOfxDay() {
    return dayNumber(12, 31, 9999);
}

// A day number as an OFX date and time: noon of that day, so that no time zone moves
// it to another day.
std::string ofxDateTime(std::int32_t day) {
    const CalendarDate date = calendarDate(day);
    std::string text;
    appendPadded(text, static_cast<std::uint32_t>(date.year), 4);
    appendPadded(text, static_cast<std::uint32_t>(date.month), 2);
    appendPadded(text, static_cast<std::uint32_t>(date.day), 2);
    text.append("120000");
    return text;
}

// The day an OFX date names for a record's day number: a day number below the first
// day (a date that names no day) gives the first day, one beyond year 9999 the last.
std::int32_t ofxDay(std::int32_t dayNumberOfRecord) {
    return std::clamp(dayNumberOfRecord, 1, lastOfxDay());
}

// A rate in plain decimal notation: the row's text, or its value written out in full
// where the row uses an exponent. Empty for a rate that is not a number.
std::string ofxRate(const std::string& rowRate) {
    if (rowRate.find_first_not_of("0123456789.-") == std::string::npos) return rowRate;
    double value = 0.0;
    const auto parsed = std::from_chars(rowRate.data(), rowRate.data() + rowRate.size(), value);
    if (parsed.ec != std::errc{} || !std::isfinite(value)) return {};
    std::array<char, 400> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed, 12);
    std::string text(digits.data(), result.ptr);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// The counts of each unique ID before each record of the sequence, carried on from
// the sequences counted before.
std::vector<std::uint32_t> countOccurrences(
    const std::vector<Transaction>& records,
    std::unordered_map<std::uint32_t, std::uint32_t>& seen) {
    std::vector<std::uint32_t> occurrences;
    occurrences.reserve(records.size());
    for (const Transaction& record : records) occurrences.push_back(seen[record.uniqueId]++);
    return occurrences;
}

}  // namespace

std::string ofxCurrencyCode(std::string_view code) {
    const bool letters = code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
                             return c >= 'A' && c <= 'Z';
                         });
    return letters ? std::string(code) : std::string("XXX");
}

std::string_view cutToCharacters(std::string_view text, std::size_t maxCharacters,
                                 TextEncoding encoding) {
    if (encoding != TextEncoding::Utf8) return text.substr(0, maxCharacters);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && characters++ == maxCharacters) return text.substr(0, i);
    }
    return text;
}

OfxWriter::OfxWriter(const ListLookup& lookup, const Currency& defaultCurrency,
                     const TransactionDatabase& transDb, const ExportSettings& settings,
                     const std::vector<QifAccountType>& accountTypes)
    : lookup_(lookup),
      defaultCurrency_(defaultCurrency),
      transDb_(transDb),
      settings_(settings),
      accountTypes_(accountTypes) {
    settings_.decimalSymbol = ".";
    std::unordered_map<std::uint32_t, std::uint32_t> seen;
    balanceOccurrences_ = countOccurrences(transDb.openingBalances, seen);
    transactionOccurrences_ = countOccurrences(transDb.transactions, seen);

    // Every account's id is fixed up front, in the order of the list, so that filters
    // never change which account gets a suffix. Key 0 always means the unfiled account.
    for (const Account& account : lookup.listDb().accounts) {
        if (account.key != 0 && !accountIds_.contains(account.key))
            accountIds_.emplace(account.key, uniqueAccountId(account.name));
    }
    accountIds_.emplace(0, uniqueAccountId(lookup.unfiledLabel()));
}

std::string OfxWriter::uniqueAccountId(std::string_view name) {
    std::string base = ofxText(name, kAccountIdLength, settings_.textEncoding);
    if (base.empty()) base = kNamelessAccountId;
    std::string candidate = base;
    std::uint32_t& suffix = nextSuffix_[base];
    while (takenAccountIds_.contains(candidate)) {
        const std::string mark = "~" + std::to_string(++suffix + 1);
        candidate = std::string(cutToCharacters(base, kAccountIdLength - mark.size(),
                                                settings_.textEncoding)) +
                    mark;
    }
    takenAccountIds_.insert(candidate);
    return candidate;
}

bool OfxWriter::isCreditCard(std::uint32_t accountKey) const {
    // Each account's type sits at the account's position, the unfiled account's last.
    const std::size_t accountCount = lookup_.listDb().accounts.size();
    const std::size_t position = accountKey == 0 ? accountCount : lookup_.accountIndex(accountKey);
    if (accountKey != 0 && position == accountCount) return false;  // names no account
    return qifTypeAt(accountTypes_, position) == QifAccountType::CCard;
}

OfxWriter::Statement& OfxWriter::statementFor(std::uint32_t accountKey, const ExportRow& row) {
    const auto [found, added] = statementIndex_.emplace(accountKey, statements_.size());
    if (!added) return statements_[found->second];
    Statement& statement = statements_.emplace_back();
    statement.accountKey = accountKey;
    auto id = accountIds_.find(accountKey);
    if (id == accountIds_.end())
        id = accountIds_.emplace(accountKey, uniqueAccountId(row.account)).first;
    statement.accountId = id->second;
    statement.currencyCode = ofxCurrencyCode(row.accountCurrency);
    statement.creditCard = isCreditCard(accountKey);
    return statement;
}

void OfxWriter::addOpeningBalance(std::size_t index) {
    add(transDb_.openingBalances[index], balanceOccurrences_[index], true);
}

void OfxWriter::addTransaction(std::size_t index) {
    add(transDb_.transactions[index], transactionOccurrences_[index], false);
}

void OfxWriter::add(const Transaction& record, std::uint32_t occurrence, bool openingBalance) {
    // The row of a copy whose amounts carry the debit's sign: the account amount is
    // then the signed amount, the rate stays the same.
    Transaction signedRecord = record;
    if (record.isDebit != 0) {
        signedRecord.amount = -record.amount;
        signedRecord.accountAmount = -record.accountAmount;
    }
    // An amount that is not a number cannot be written as one.
    const bool finite = std::isfinite(record.accountAmount) && std::isfinite(record.amount);
    if (!std::isfinite(record.accountAmount)) signedRecord.accountAmount = 0.0;
    if (!buildExportRow(lookup_, defaultCurrency_, kUnfiledCategoryText, settings_, signedRecord,
                        row_))
        return;

    Statement& statement = statementFor(record.accountId, row_);
    Entry entry;
    entry.day =
        ofxDay(dayNumber(openingBalance ? openingBalanceDate(settings_) : transactionDate(record)));

    const std::uint32_t transferKey = record.transferAccountId;
    const bool transfer = transferKey != 0 && transferKey != record.accountId &&
                          lookup_.accountIndex(transferKey) < lookup_.listDb().accounts.size();
    entry.type = transfer ? "XFER" : record.isDebit != 0 ? "DEBIT" : "CREDIT";
    entry.amount = row_.accountAmount;

    appendPadded(entry.fitId, record.uniqueId, 6, 16);
    if (occurrence > 0) entry.fitId.append("-").append(std::to_string(occurrence + 1));

    entry.checkNumber = ofxText(row_.number, kCheckNumberLength, settings_.textEncoding);
    entry.name = openingBalance ? std::string(kOpeningBalanceName)
                                : ofxText(row_.payee, kNameLength, settings_.textEncoding);
    entry.memo = ofxText(row_.memo, kMemoLength, settings_.textEncoding);
    // Only a currency the list database holds is known to differ from the account's.
    const bool knownCurrency =
        lookup_.currencyIndex(record.currencyId) < lookup_.listDb().currencies.size();
    if (finite && knownCurrency && row_.currency != row_.accountCurrency) {
        entry.rate = ofxRate(row_.rate);
        entry.currencyCode = ofxCurrencyCode(row_.currency);
    }

    if (statement.entries.empty() || entry.day < statement.firstDay) statement.firstDay = entry.day;
    if (statement.entries.empty() || entry.day > statement.lastDay) statement.lastDay = entry.day;
    statement.entries.push_back(std::move(entry));
}

std::vector<std::string> OfxWriter::ledgerBalances() const {
    std::vector<double> sums(statements_.size(), 0.0);
    const auto addSigned = [&](const Transaction& record, bool dated) {
        const auto found = statementIndex_.find(record.accountId);
        if (found == statementIndex_.end() || !std::isfinite(record.accountAmount)) return;
        if (dated) {
            const std::int32_t day = dayNumber(transactionDate(record));
            // A record without a valid date is never exported, nor counted.
            if (day == 0 || ofxDay(day) > statements_[found->second].lastDay) return;
        }
        sums[found->second] += record.isDebit != 0 ? -record.accountAmount : record.accountAmount;
    };
    for (const Transaction& balance : transDb_.openingBalances) addSigned(balance, false);
    for (const Transaction& transaction : transDb_.transactions) addSigned(transaction, true);

    // Each sum written as the amounts of its account are: through a row of its own.
    std::vector<std::string> texts;
    ExportRow row;
    ExportSettings settings = settings_;
    settings.accountName = "All";
    for (std::size_t i = 0; i < statements_.size(); ++i) {
        Transaction total;
        total.recordType = 2;
        total.accountId = statements_[i].accountKey;
        total.amount = sums[i];
        total.accountAmount = sums[i];
        buildExportRow(lookup_, defaultCurrency_, kUnfiledCategoryText, settings, total, row);
        texts.push_back(row.accountAmount);
    }
    return texts;
}

void OfxWriter::appendStatement(std::string& text, const Statement& statement,
                                const std::string& ledgerBalance) const {
    const std::string_view prefix = statement.creditCard ? "CC" : "";
    const auto tag = [&](std::string_view name) { return std::string(prefix) + std::string(name); };
    appendTag(text, tag("STMTTRNRS"));
    appendElement(text, "TRNUID", "0");
    appendTag(text, "STATUS");
    appendElement(text, "CODE", "0");
    appendElement(text, "SEVERITY", "INFO");
    appendTag(text, "/STATUS");
    appendTag(text, tag("STMTRS"));
    appendElement(text, "CURDEF", statement.currencyCode);
    if (statement.creditCard) {
        appendTag(text, "CCACCTFROM");
        appendElement(text, "ACCTID", statement.accountId);
        appendTag(text, "/CCACCTFROM");
    } else {
        appendTag(text, "BANKACCTFROM");
        appendElement(text, "BANKID", kOfxBankId);
        appendElement(text, "ACCTID", statement.accountId);
        appendElement(text, "ACCTTYPE", "CHECKING");
        appendTag(text, "/BANKACCTFROM");
    }
    const std::string lastDate = ofxDateTime(statement.lastDay);
    appendTag(text, "BANKTRANLIST");
    appendElement(text, "DTSTART", ofxDateTime(statement.firstDay));
    appendElement(text, "DTEND", lastDate);
    for (const Entry& entry : statement.entries) {
        appendTag(text, "STMTTRN");
        appendElement(text, "TRNTYPE", entry.type);
        appendElement(text, "DTPOSTED", ofxDateTime(entry.day));
        appendElement(text, "TRNAMT", entry.amount);
        appendElement(text, "FITID", entry.fitId);
        if (!entry.checkNumber.empty()) appendElement(text, "CHECKNUM", entry.checkNumber);
        if (!entry.name.empty()) appendElement(text, "NAME", entry.name);
        if (!entry.memo.empty()) appendElement(text, "MEMO", entry.memo);
        if (!entry.rate.empty()) {
            appendTag(text, "ORIGCURRENCY");
            appendElement(text, "CURRATE", entry.rate);
            appendElement(text, "CURSYM", entry.currencyCode);
            appendTag(text, "/ORIGCURRENCY");
        }
        appendTag(text, "/STMTTRN");
    }
    appendTag(text, "/BANKTRANLIST");
    appendTag(text, "LEDGERBAL");
    appendElement(text, "BALAMT", ledgerBalance);
    appendElement(text, "DTASOF", lastDate);
    appendTag(text, "/LEDGERBAL");
    appendTag(text, "/" + tag("STMTRS"));
    appendTag(text, "/" + tag("STMTTRNRS"));
}

void OfxWriter::write(std::ostream& out) const {
    const bool utf8 = settings_.textEncoding == TextEncoding::Utf8;
    std::string text =
        "OFXHEADER:100\n"
        "DATA:OFXSGML\n"
        "VERSION:102\n"
        "SECURITY:NONE\n";
    text.append(utf8 ? "ENCODING:UTF-8\nCHARSET:NONE\n" : "ENCODING:USASCII\nCHARSET:1252\n");
    text.append(
        "COMPRESSION:NONE\n"
        "OLDFILEUID:NONE\n"
        "NEWFILEUID:NONE\n"
        "\n");

    // The server's date is the latest date in the file, never the clock's.
    std::int32_t latestDay = 1;
    for (const Statement& statement : statements_)
        latestDay = std::max(latestDay, statement.lastDay);
    appendTag(text, "OFX");
    appendTag(text, "SIGNONMSGSRSV1");
    appendTag(text, "SONRS");
    appendTag(text, "STATUS");
    appendElement(text, "CODE", "0");
    appendElement(text, "SEVERITY", "INFO");
    appendTag(text, "/STATUS");
    appendElement(text, "DTSERVER", ofxDateTime(latestDay));
    appendElement(text, "LANGUAGE", "ENG");
    appendTag(text, "/SONRS");
    appendTag(text, "/SIGNONMSGSRSV1");

    // Bank statements, then credit-card statements, each set in one message set.
    const std::vector<std::string> balances = ledgerBalances();
    for (const bool creditCards : {false, true}) {
        const std::string_view set = creditCards ? "CREDITCARDMSGSRSV1" : "BANKMSGSRSV1";
        bool opened = false;
        for (std::size_t i = 0; i < statements_.size(); ++i) {
            if (statements_[i].creditCard != creditCards) continue;
            if (!opened) appendTag(text, set);
            opened = true;
            appendStatement(text, statements_[i], balances[i]);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
        if (opened) appendTag(text, "/" + std::string(set));
    }
    appendTag(text, "/OFX");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
}

}  // namespace zyn
