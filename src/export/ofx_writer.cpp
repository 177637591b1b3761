#include "export/ofx_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "export/books.h"
#include "export/currency_choice.h"
#include "export/float_text.h"
#include "export/qif_type_positions.h"
#include "export/record_dates.h"
#include "export/record_sign.h"
#include "export/value_format.h"

namespace zyn {

namespace {

// OFX's length limits of the texts written.
constexpr std::size_t kAccountIdLength = 22;
constexpr std::size_t kNameLength = 32;
constexpr std::size_t kCheckNumberLength = 12;
constexpr std::size_t kMemoLength = 255;

constexpr std::string_view kOpeningBalanceName = "Opening Balance";
constexpr std::string_view kCarriedBalanceName = "Balance carried forward";
// A carried balance's FITID: this, then its date (YYYYMMDD). A balance carried to
// another day is another transaction.
constexpr std::string_view kCarriedBalanceId = "CARRIED-";
// The institution the sign-on names: the same for every file.
constexpr std::string_view kOrganisationName = "ZYN";
constexpr std::string_view kOrganisationId = "ZYN";
// The account id of an account whose name leaves nothing to write.
constexpr std::string_view kNamelessAccountId = "(no name)";

bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
}

bool isBlankOrControl(char c) {
    return c == ' ' || isControl(c);
}

// The length of a character at the start of `rest` that is none in the file's encoding:
// a byte Windows-1252 leaves undefined, or the C1 control it becomes in UTF-8. Readers
// refuse the whole file or cut the text there; 0 for any other character.
std::size_t undefinedCharacterLength(std::string_view rest, TextEncoding encoding) {
    const auto byte = static_cast<unsigned char>(rest[0]);
    if (encoding == TextEncoding::Utf8)
        return byte == 0xC2 && rest.size() > 1 &&
                       (static_cast<unsigned char>(rest[1]) & 0xE0) == 0x80
                   ? 2
                   : 0;
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D ? 1 : 0;
}

// The text with each undefined character a blank, as control characters are; the text
// itself when it has none, else a view of `room`.
std::string_view blankUndefined(std::string_view text, TextEncoding encoding, std::string& room) {
    std::size_t at = 0;
    while (at < text.size() && undefinedCharacterLength(text.substr(at), encoding) == 0) ++at;
    if (at == text.size()) return text;
    room.assign(text.substr(0, at));
    while (at < text.size()) {
        const std::size_t length = undefinedCharacterLength(text.substr(at), encoding);
        room.push_back(length > 0 ? ' ' : text[at]);
        at += length > 0 ? length : 1;
    }
    return room;
}

// A text as OFX carries it: on one line with every control character a blank (readers
// drop, keep or refuse them), without blanks around it, and at most maxCharacters
// characters long. Empty when only blanks were left. A view of the text; its control
// characters are still to be made blanks.
std::string_view ofxTextRange(std::string_view text, std::size_t maxCharacters,
                              TextEncoding encoding) {
    while (!text.empty() && isBlankOrControl(text.front())) text.remove_prefix(1);
    text = cutToCharacters(text, maxCharacters, encoding);
    while (!text.empty() && isBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

std::string ofxText(std::string_view text, std::size_t maxCharacters, TextEncoding encoding) {
    std::string room;
    std::string line(ofxTextRange(blankUndefined(text, encoding, room), maxCharacters, encoding));
    std::replace_if(line.begin(), line.end(), isControl, ' ');
    return line;
}

// The characters that would open a tag or an entity are written as entities, control
// characters as blanks.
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
                out.push_back(isControl(c) ? ' ' : c);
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

// An element of a record's text, left out when nothing of the text is left.
void appendTextElement(std::string& out, std::string_view tag, std::string_view text,
                       std::size_t maxCharacters, TextEncoding encoding) {
    std::string room;
    const std::string_view range =
        ofxTextRange(blankUndefined(text, encoding, room), maxCharacters, encoding);
    if (!range.empty()) appendElement(out, tag, range);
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

// The day an OFX date names for a record's day number: a day number below the first
// day (a date that names no day) gives the first day, one beyond year 9999 the last.
std::int32_t ofxDay(std::int32_t dayNumberOfRecord) {
    return std::clamp(dayNumberOfRecord, 1, lastOfxDay());
}

// A rate in plain decimal notation: as the rows write it, or written out in full
// where they would use an exponent.
std::string ofxRate(double rate) {
    std::string text;
    appendRate(text, rate, ".");
    if (text.find('e') == std::string::npos) return text;
    text.clear();
    appendFixedDouble(text, rate, 12);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// The type of a transaction: a transfer, or what the sign of its written amount says;
// an amount of zero keeps the record's own word.
std::string_view transactionType(const ExportRow& row, const WrittenAmount& amount) {
    if (row.transfer) return "XFER";
    if (amount.units != 0) return amount.units < 0 ? "DEBIT" : "CREDIT";
    return row.record->isDebit != 0 ? "DEBIT" : "CREDIT";
}

// Pieces of the file are handed on in blocks of about this size.
constexpr std::size_t kBlockSize = 64 * 1024;

void writeBlock(std::ostream& out, std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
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

OfxWriter::OfxWriter(const ListLookup& lookup, const Currency& homeCurrency,
                     const TransactionDatabase& transDb, TextEncoding encoding,
                     const std::vector<QifAccountType>& accountTypes, ZoneAtNoon zone)
    : lookup_(lookup),
      homeCurrency_(homeCurrency),
      transDb_(transDb),
      encoding_(encoding),
      accountTypes_(accountTypes),
      positions_(lookup.listDb()),
      zone_(zone) {
    std::unordered_map<std::uint32_t, std::uint32_t> seen;
    balanceOccurrences_ = countOccurrences(transDb.openingBalances(), seen);
    transactionOccurrences_ = countOccurrences(transDb.transactions(), seen);

    // Every account's id is fixed up front, in the order of the list and then of the
    // records, so that filters never change which account gets a suffix. Key 0 always
    // means the unfiled account.
    for (const Account& account : lookup.listDb().accounts) {
        if (account.key != 0 && !accountIds_.contains(account.key))
            accountIds_.emplace(account.key, uniqueAccountId(account.name));
    }
    accountIds_.emplace(0, uniqueAccountId(lookup.unfiledLabel()));
    for (const auto* records : {&transDb.openingBalances(), &transDb.transactions()}) {
        for (const Transaction& record : *records) {
            if (!accountIds_.contains(record.accountId))
                accountIds_.emplace(record.accountId, uniqueAccountId(kMissingRecordText));
        }
    }
}

std::string OfxWriter::uniqueAccountId(std::string_view name) {
    std::string base = ofxText(name, kAccountIdLength, encoding_);
    if (base.empty()) base = kNamelessAccountId;
    std::string candidate = base;
    std::uint32_t& suffix = nextSuffix_[base];
    while (takenAccountIds_.contains(candidate)) {
        const std::string mark = "~" + std::to_string(++suffix + 1);
        candidate =
            std::string(cutToCharacters(base, kAccountIdLength - mark.size(), encoding_)) + mark;
    }
    takenAccountIds_.insert(candidate);
    return candidate;
}

OfxWriter::Statement& OfxWriter::statementFor(std::uint32_t accountKey, const Currency& currency,
                                              std::string_view qifName) {
    // The type QIF gives the account: by its name there, the first account of a name
    // deciding for every account that bears it.
    return statementFor(accountKey, currency,
                        positions_.typeOf(accountTypes_, qifName) == QifAccountType::CCard);
}

OfxWriter::Statement& OfxWriter::statementFor(std::uint32_t accountKey, const Currency& currency,
                                              bool creditCard) {
    const auto [found, added] = statementIndex_.emplace(accountKey, statements_.size());
    if (!added) return statements_[found->second];
    Statement& statement = statements_.emplace_back();
    statement.accountKey = accountKey;
    statement.accountId = accountIds_.at(accountKey);
    statement.currencyCode = ofxCurrencyCode(currency.codeText());
    statement.twoPlaces = currency.hasDecimals != 0;
    statement.creditCard = creditCard;
    return statement;
}

void OfxWriter::addEntry(Statement& statement, Entry entry) {
    if (statement.entries.empty() || entry.day < statement.firstDay) statement.firstDay = entry.day;
    if (statement.entries.empty() || entry.day > statement.lastDay) statement.lastDay = entry.day;
    statement.entries.push_back(entry);
}

std::uint32_t OfxWriter::occurrenceOf(const ExportRow& row) const {
    const std::vector<std::uint32_t>& occurrences =
        row.openingBalance ? balanceOccurrences_ : transactionOccurrences_;
    return row.recordPosition < occurrences.size() ? occurrences[row.recordPosition] : 0;
}

void OfxWriter::add(const ExportRow& row) {
    Statement& statement = statementFor(row.record->accountId, *row.accountCurrencyRecord,
                                        positions_.qifName(row.account));
    Entry entry;
    entry.record = row.record;
    entry.day = ofxDay(row.day);
    entry.openingBalance = row.openingBalance;
    // An amount that is not a number cannot be written as one.
    entry.amount = row.signedAccountAmount.value_or(WrittenAmount{0, statement.twoPlaces});
    entry.type = transactionType(row, entry.amount);
    entry.occurrence = occurrenceOf(row);
    // A rate that is not a positive number converts nothing: the original currency
    // is then left out.
    if (row.foreignCurrency && std::isfinite(row.rateValue) && row.rateValue > 0.0) {
        entry.rate = row.rateValue;
        entry.currency = row.currencyRecord;
    }
    addEntry(statement, entry);
}

void OfxWriter::addReceivingSide(const ExportRow& row) {
    const std::optional<TransferSide> side =
        transferSideOf(lookup_, *row.accountCurrencyRecord, *row.record);
    // An amount in another currency than the statement's would be booked as one of
    // its own: that side is left out, as it is of the ledger balance.
    if (!side || side->otherCommodity) return;
    const Account& account = lookup_.listDb().accounts[side->position];
    Statement& statement = statementFor(account.key, currencyOrBuiltIn(lookup_, account.currencyId),
                                        positions_.qifName(account.name));
    Entry entry;
    entry.record = row.record;
    entry.day = ofxDay(row.day);
    entry.amount = side->amount;
    entry.type = "XFER";
    entry.occurrence = occurrenceOf(row);
    entry.receivingSide = true;
    addEntry(statement, entry);
}

void OfxWriter::addCarriedBalances(const Books& books) {
    for (const BooksTransaction& carried : books.transactions) {
        if (carried.kind != BooksEntryKind::CarriedBalance) continue;
        // The account's posting comes first.
        const BooksPosting& posting = carried.postings.front();
        const BooksAccount& account = books.accounts[posting.account];
        if (!sameCommodity(*posting.commodity, *account.currency)) continue;
        Statement& statement =
            statementFor(account.key, *account.currency, account.type == QifAccountType::CCard);
        Entry entry;
        entry.day = ofxDay(carried.day);
        entry.amount = posting.amount;
        entry.type = posting.amount.units < 0 ? "DEBIT" : "CREDIT";
        entry.carriedBalance = true;
        addEntry(statement, entry);
    }
}

void OfxWriter::appendEntry(std::string& text, const Entry& entry) {
    if (entry.carriedBalance) {
        appendTag(text, "STMTTRN");
        appendElement(text, "TRNTYPE", entry.type);
        const std::string& date = dateText(entry.day);
        appendElement(text, "DTPOSTED", date);
        text.append("<TRNAMT>");
        appendWrittenAmount(text, entry.amount);
        text.append("\n<FITID>");
        text.append(kCarriedBalanceId);
        text.append(date, 0, 8);
        text.push_back('\n');
        appendElement(text, "NAME", kCarriedBalanceName);
        appendTag(text, "/STMTTRN");
        return;
    }
    const Transaction& record = *entry.record;
    appendTag(text, "STMTTRN");
    appendElement(text, "TRNTYPE", entry.type);
    appendElement(text, "DTPOSTED", dateText(entry.day));
    text.append("<TRNAMT>");
    appendWrittenAmount(text, entry.amount);
    text.append("\n<FITID>");
    appendPadded(text, record.uniqueId, 6, 16);
    if (entry.occurrence > 0) {
        text.push_back('-');
        appendPadded(text, entry.occurrence + 1, 1);
    }
    if (entry.receivingSide) text.append("-T");
    text.push_back('\n');
    appendTextElement(text, "CHECKNUM", record.number, kCheckNumberLength, encoding_);
    if (entry.openingBalance)
        appendElement(text, "NAME", kOpeningBalanceName);
    else
        appendTextElement(text, "NAME", record.payee, kNameLength, encoding_);
    appendTextElement(text, "MEMO", record.memo, kMemoLength, encoding_);
    if (entry.currency != nullptr) {
        appendTag(text, "ORIGCURRENCY");
        appendElement(text, "CURRATE", ofxRate(entry.rate));
        appendElement(text, "CURSYM", ofxCurrencyCode(entry.currency->codeText()));
        appendTag(text, "/ORIGCURRENCY");
    }
    appendTag(text, "/STMTTRN");
}

std::vector<std::string> OfxWriter::ledgerBalances() const {
    std::vector<std::int64_t> sums(statements_.size(), 0);
    const auto addSigned = [&](const Transaction& record, bool dated) {
        const auto found = statementIndex_.find(record.accountId);
        if (found == statementIndex_.end()) return;
        if (dated) {
            const std::int32_t day = dayNumber(transactionDate(record));
            // A record without a valid date is never exported, nor counted.
            if (day == 0 || ofxDay(day) > statements_[found->second].lastDay) return;
        }
        const std::optional<WrittenAmount> amount =
            signedAccountAmount(record, accountCurrency(lookup_, homeCurrency_, record.accountId));
        if (!amount) return;
        sums[found->second] += amount->units;
    };
    // What a transfer's account B receives, when B has a statement.
    const auto addReceived = [&](const Transaction& record) {
        const std::optional<TransferSide> side = transferSideOf(
            lookup_, accountCurrency(lookup_, homeCurrency_, record.accountId), record);
        if (!side || side->otherCommodity) return;
        const auto found = statementIndex_.find(lookup_.listDb().accounts[side->position].key);
        if (found == statementIndex_.end()) return;
        const std::int32_t day = dayNumber(transactionDate(record));
        if (day == 0 || ofxDay(day) > statements_[found->second].lastDay) return;
        sums[found->second] += side->amount.units;
    };
    for (const Transaction& balance : transDb_.openingBalances()) addSigned(balance, false);
    for (const Transaction& transaction : transDb_.transactions()) {
        addSigned(transaction, true);
        addReceived(transaction);
    }

    std::vector<std::string> texts(statements_.size());
    for (std::size_t i = 0; i < statements_.size(); ++i)
        appendWrittenAmount(texts[i], {sums[i], statements_[i].twoPlaces});
    return texts;
}

const std::string& OfxWriter::dateText(std::int32_t day) {
    const auto [found, added] = dateTexts_.try_emplace(day);
    if (added) {
        const CalendarDate date = calendarDate(day);
        std::string& text = found->second;
        appendPadded(text, static_cast<std::uint32_t>(date.year), 4);
        appendPadded(text, static_cast<std::uint32_t>(date.month), 2);
        appendPadded(text, static_cast<std::uint32_t>(date.day), 2);
        // Noon, so that a reader in the same zone finds the day whatever it does with
        // the hours.
        text.append("120000");
        const ZoneOffset zone = zone_(date);
        if (zone.outsideWorld && !zoneOutsideWorld_) zoneOutsideWorld_ = zone.outsideWorld;
        appendOfxZone(text, zone);
    }
    return found->second;
}

void OfxWriter::writeStatement(std::ostream& out, std::string& text, const Statement& statement,
                               const std::string& ledgerBalance) {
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
    const std::string lastDate = dateText(statement.lastDay);
    appendTag(text, "BANKTRANLIST");
    appendElement(text, "DTSTART", dateText(statement.firstDay));
    appendElement(text, "DTEND", lastDate);
    for (const Entry& entry : statement.entries) {
        appendEntry(text, entry);
        if (text.size() >= kBlockSize) writeBlock(out, text);
    }
    appendTag(text, "/BANKTRANLIST");
    appendTag(text, "LEDGERBAL");
    appendElement(text, "BALAMT", ledgerBalance);
    appendElement(text, "DTASOF", lastDate);
    appendTag(text, "/LEDGERBAL");
    appendTag(text, "/" + tag("STMTRS"));
    appendTag(text, "/" + tag("STMTTRNRS"));
}

void OfxWriter::write(std::ostream& out) {
    const bool utf8 = encoding_ == TextEncoding::Utf8;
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
    appendElement(text, "DTSERVER", dateText(latestDay));
    appendElement(text, "LANGUAGE", "ENG");
    // Readers that file statements by institution need one named; the backup has none.
    appendTag(text, "FI");
    appendElement(text, "ORG", kOrganisationName);
    appendElement(text, "FID", kOrganisationId);
    appendTag(text, "/FI");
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
            writeStatement(out, text, statements_[i], balances[i]);
        }
        if (opened) appendTag(text, "/" + std::string(set));
    }
    appendTag(text, "/OFX");
    writeBlock(out, text);
}

}  // namespace zyn
