/*
 * Turns a string of bytes into two database files and export settings, then checks that loading
 * and exporting them keeps a set of rules. runDatabaseInput splits the input, loads the list
 * database before the transaction database because the second load takes keys from the first, and
 * passes both to the load checks. It then exports to memory, checks the texts, reloads into the
 * same objects and expects the same export again. Every check returns an empty string when its
 * rule holds and a message otherwise, and the first message ends the run.
 */
#include "database_input.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include "db/found_records.h"
#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/crlf_stream.h"
#include "export/export_driver.h"
#include "export/export_settings.h"

namespace zyn::fuzz {
namespace {

// The settings start as zeros, so an input that ends inside them still gives a full set.
struct SplitInput {
    SettingsBytes settings{};
    std::vector<unsigned char> listBytes;
    std::vector<unsigned char> transBytes;
};

// Accepts any length, zero included. For 30 bytes whose length field is 00 05, the list database
// starts at 18 and ends at 23, and the transaction database gets the last 7 bytes.
SplitInput splitInput(const std::uint8_t* data, std::size_t size) {
    SplitInput split;
    std::size_t position = 0;
    for (; position < size && position < kSettingsByteCount; ++position) {
        split.settings[position] = data[position];
    }
    std::size_t listSize = 0;
    for (int i = 0; i < 2 && position < size; ++i, ++position) {
        listSize = listSize * 256 + data[position];
    }
    // Compares the length with what is left instead of adding first, so the end can't pass the
    // input.
    const std::size_t listEnd = position + std::min(listSize, size - position);
    split.listBytes.assign(data + position, data + listEnd);
    split.transBytes.assign(data + listEnd, data + size);
    return split;
}

// 0 gives an empty text and 1 a text longer than the usual single character.
std::string symbolFrom(unsigned char byte) {
    if (byte == 0) return {};
    if (byte == 1) return "::";
    return std::string(1, static_cast<char>(byte));
}

// The low three bits choose the kind of filter and the upper five an account. Byte 15 gives kind 7
// and index 1, the second account, or the first again if there is only one. Without accounts the
// filter is empty, which also avoids a remainder by zero.
std::string accountFilterFrom(unsigned char byte, const ListDatabase& listDb) {
    switch (byte % 8) {
        case 0:
            return "All";
        case 1:
            return "all";
        case 2:
            return "ALL";
        case 3:
            return "???";
        case 4:
            return unfiledAccountLabel(listDb);
        case 5:
            return listDb.unfiledAccountName;
        case 6:
            return "aLL";
        default:
            if (listDb.accounts.empty()) return {};
            return listDb.accounts[(byte / 8u) % listDb.accounts.size()].name;
    }
}

enum class Outputs { Both, CsvOnly, QifOnly };

// What one export needs besides the databases. It is built once per input and used for both
// exports, so they can differ only through the reload.
struct ExportRequest {
    ExportSettings settings;
    std::vector<QifAccountType> qifTypes;
    Outputs outputs = Outputs::Both;
};

// Maps every combination of bytes to some request and rejects none, so impossible dates and odd
// separators reach the export as well. The account filter and the number of QIF types depend on
// the loaded accounts, so the list database has to be loaded first.
ExportRequest requestFrom(const SettingsBytes& bytes, const ListDatabase& listDb) {
    ExportRequest request;
    ExportSettings& settings = request.settings;
    const unsigned flags = bytes[0];
    settings.twoDigitYear = (flags & 0x01u) != 0;
    // This flag works the other way round from its neighbours: a set bit turns the setting off.
    settings.monthFirst = (flags & 0x02u) == 0;
    settings.clearedOnly = (flags & 0x04u) != 0;
    settings.reconciledOnly = (flags & 0x08u) != 0;
    settings.exportOpeningBalance = (flags & 0x10u) != 0;
    const unsigned outputs = (flags >> 5) & 0x03u;
    request.outputs = outputs == 1   ? Outputs::CsvOnly
                      : outputs == 2 ? Outputs::QifOnly
                                     : Outputs::Both;
    // The OFX file is always written; its texts are cut as UTF-8 in one case of four.
    if (outputs == 3) settings.textEncoding = TextEncoding::Utf8;

    settings.accountName = accountFilterFrom(bytes[1], listDb);
    settings.decimalSymbol = symbolFrom(bytes[2]);
    settings.dateSeparator = symbolFrom(bytes[3]);
    settings.timeSeparator = symbolFrom(bytes[4]);

    // Day numbers of the handheld's years fit in 16 bits; the top flag lifts the upper bound.
    settings.fromDate = static_cast<std::uint32_t>(bytes[5] << 8 | bytes[6]);
    if ((flags & 0x80u) == 0) {
        // The second pair of bytes is a distance and not a date, so the range never ends before it
        // starts. 8E 00 and 01 6D give 36352 and 36352 + 365 = 36717. The largest sum, 131070,
        // fits easily in 32 bits.
        settings.toDate = settings.fromDate + static_cast<std::uint32_t>(bytes[7] << 8 | bytes[8]);
    }

    // Month and day take any value from 0 to 255. The year is signed: 07 D3 gives 2003 and FF FF
    // gives -1.
    settings.openingBalanceMonth = bytes[9];
    settings.openingBalanceDay = bytes[10];
    settings.openingBalanceYear = static_cast<std::int16_t>(bytes[11] << 8 | bytes[12]);

    // Any length, the right one included; two bits per entry, 3 standing for a value
    // outside the three types.
    if (bytes[13] != 0) {
        // Gives 0 up to two more than the number of accounts, so the list can be too short, exact
        // or too long. With 2 accounts, a byte of 4 gives 3 % 5 = 3 entries. A zero byte has
        // already left the list empty.
        const std::size_t count = (bytes[13] - 1u) % (listDb.accounts.size() + 3);
        const unsigned typeBits = static_cast<unsigned>(bytes[14] << 8 | bytes[15]);
        for (std::size_t i = 0; i < count; ++i) {
            // Reads the pairs from the low end and starts over after eight entries. The bytes 1B
            // E4 give 0, 1, 2, 7, 7, 2, 1, 0.
            const unsigned value = (typeBits >> (2 * (i % 8))) & 0x03u;
            request.qifTypes.push_back(static_cast<QifAccountType>(value == 3 ? 7 : value));
        }
    }
    return request;
}

struct ExportOutput {
    ExportResult result;
    std::string csv;
    std::string qif;
    std::string ofx;
    std::string journal;
    std::string beancount;
};

// Gives each format its own string buffer. CSV, QIF and OFX pass through a CrlfStreamBuf on the
// way, while the two journals go straight to their buffers. The buffers are declared before the
// streams that point to them, so they are destroyed after them.
ExportOutput exportToMemory(const ListDatabase& listDb, const TransactionDatabase& transDb,
                            ExportRequest request) {
    std::stringbuf csvBytes;
    std::stringbuf qifBytes;
    std::stringbuf ofxBytes;
    CrlfStreamBuf csvCrlf(&csvBytes);
    CrlfStreamBuf qifCrlf(&qifBytes);
    CrlfStreamBuf ofxCrlf(&ofxBytes);
    std::ostream ofxOut(&ofxCrlf);
    std::ostream csvOut(&csvCrlf);
    std::ostream qifOut(&qifCrlf);
    ExportOutput output;
    // The journals are written from the books, whatever the request's outputs.
    std::stringbuf journalBytes;
    std::stringbuf beancountBytes;
    std::ostream journalOut(&journalBytes);
    std::ostream beancountOut(&beancountBytes);
    ExportStreams streams;
    // A null stream stands for an output that was not asked for; its text then stays empty in the
    // result.
    streams.csv = request.outputs == Outputs::QifOnly ? nullptr : &csvOut;
    streams.qif = request.outputs == Outputs::CsvOnly ? nullptr : &qifOut;
    streams.ofx = &ofxOut;
    streams.journal = &journalOut;
    streams.beancount = &beancountOut;
    output.result =
        runExportToStreams(listDb, transDb, request.settings, streams, request.qifTypes);
    // Flushed before the strings are taken, so that nothing a stream buffer may still hold is
    // missing from them.
    csvOut.flush();
    qifOut.flush();
    ofxOut.flush();
    output.csv = csvBytes.str();
    output.qif = qifBytes.str();
    output.ofx = ofxBytes.str();
    output.journal = journalBytes.str();
    output.beancount = beancountBytes.str();
    return output;
}

// A load from memory fails only on a file too short for its header or a wrong
// identity, and then the identity's refusal gives its message.
std::string checkLoad(const LoadResult& result, const char* which) {
    const bool refused =
        result.status == LoadStatus::CreatorDiffers || result.status == LoadStatus::TypeDiffers;
    if (!result.ok() && !refused && result.status != LoadStatus::CutShort) {
        return std::string(which) + ": a load from memory could not read";
    }
    // The two sides are equal in both bad cases: a refusal with an empty message, or a message
    // without a refusal. A file cut short must therefore come without a message too.
    if (refused == result.refusalMessage.empty()) {
        return std::string(which) + (refused ? ": a refusal without its message"
                                             : ": a successful load with a refusal message");
    }
    return {};
}

// The caller makes sure that four bytes exist from offset on. The bytes 00 01 02 03 give 66051.
std::uint32_t bigEndianAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | bytes[offset + i];
    return value;
}

// The damage report against the file and the content: every entry the list delivered
// is either read whole or damaged, entries the list did not deliver come last, an
// entry is past the end exactly when its offset says so, and nothing is stored
// beyond the records read.
std::string checkDamage(const LoadResult& result, const std::vector<unsigned char>& file,
                        std::size_t recordsStored, const char* which) {
    if (!result.ok()) return {};
    const std::string name(which);
    std::size_t notInList = 0;
    std::size_t kept = 0;
    std::size_t previous = 0;
    for (const DamagedRecord& record : result.damagedRecords) {
        // Positions count from 1 and must rise strictly, so a zero and a duplicate fail here as
        // well. This also keeps notInList from exceeding recordsListed, which the subtraction
        // after the loop relies on.
        if (record.position <= previous || record.position > result.recordsListed) {
            return name + ": damaged records out of order or beyond the list";
        }
        previous = record.position;
        if (record.damage == RecordDamage::NotInList) {
            ++notInList;
            // Leaves before the entry is read below, because an entry the list did not deliver
            // need not have bytes in the file.
            continue;
        }
        if (notInList > 0) return name + ": a damaged record after the list ended";
        if (recordKeptDespite(record.damage) || record.foundInPlace) ++kept;
        // An entry takes 8 bytes and starts with its offset, so position 3 is found 16 bytes after
        // the header.
        const std::size_t entry = kPdbHeaderSize + 8 * (record.position - 1);
        const bool pastTheEnd = bigEndianAt(file, entry) >= file.size();
        if (pastTheEnd != (record.damage == RecordDamage::PastTheEnd)) {
            return name + ": a record said to lie past the end does not, or the reverse";
        }
    }
    // With 10 entries listed and 3 damaged, one of them not in the list, 9 were delivered. 7 must
    // then have been read whole, as 7 + 3 - 1 = 9.
    const std::size_t delivered = result.recordsListed - notInList;
    if (result.recordsWhole + result.damagedRecords.size() - notInList != delivered) {
        return name + ": records read whole and damaged do not add up to the entries listed";
    }
    // An upper bound and not an equation: fewer records may be stored than were read, but none may
    // come from nowhere.
    if (recordsStored > result.recordsWhole + kept + result.rescuedRecords.size()) {
        return name + ": more records stored than were read or found";
    }
    return {};
}

// Every record that makes a row starts in the data area, after the application-info
// block, and none is stored twice unless the file itself has entries sharing a record
// while every byte of its data area belongs to one.
std::string checkRows(const LoadResult& result, const TransactionDatabase& transDb,
                      std::size_t fileSize) {
    if (!result.ok()) return {};
    const std::size_t dataStart = result.appInfoStart + kTransactionAppInfoSize;
    std::vector<std::size_t> offsets;
    for (const auto* records : {&transDb.openingBalances(), &transDb.transactions()}) {
        for (const Transaction& record : *records) {
            if (record.offset < dataStart || record.offset >= fileSize) {
                return "transaction database: a row made of bytes outside the data area";
            }
            offsets.push_back(record.offset);
        }
    }
    for (const auto* records : {&transDb.openingBalances(), &transDb.transactions()}) {
        for (const Transaction& record : *records) {
            // The amounts are tested as not below the limit, so a NaN, for which every comparison
            // is false, is caught too.
            if (!isCalendarDate(record.month, record.day, record.year) ||
                !isClockTime(record.hour, record.minute) || !(std::fabs(record.amount) < 1e12) ||
                !(std::fabs(record.accountAmount) < 1e12)) {
                return "transaction database: a row with an impossible date, time or amount";
            }
        }
    }
    // Sorting brings equal offsets side by side. Opening balances and transactions share one list,
    // so a record that landed in both is found as well.
    std::sort(offsets.begin(), offsets.end());
    if (result.entriesSharingBytes == 0 &&
        std::adjacent_find(offsets.begin(), offsets.end()) != offsets.end()) {
        return "transaction database: one record's bytes make two rows";
    }
    return {};
}

// A successful load has nothing to prove here. After a failed one the sequences must be empty,
// even if the object held records before.
std::string checkEmptyAfterFailure(bool loaded, const ListDatabase& listDb) {
    if (loaded) return {};
    if (!listDb.accounts.empty() || !listDb.nameEntries.empty() || !listDb.currencies.empty() ||
        !listDb.categories.empty() || !listDb.unfiledAccountName.empty()) {
        return "list database: a failed load left records behind";
    }
    return {};
}

std::string checkEmptyAfterFailure(bool loaded, const TransactionDatabase& transDb) {
    if (loaded) return {};
    if (!transDb.typeZeroRecords().empty() || !transDb.openingBalances().empty() ||
        !transDb.transactions().empty()) {
        return "transaction database: a failed load left records behind";
    }
    return {};
}

// The records of the CSV text: 17 quoted fields each, with commas between them and
// CR LF after them; inside a field anything may stand, a doubled quote for one quote.
// Nothing when the text breaks that shape.
std::optional<std::size_t> countCsvRecords(std::string_view csv) {
    constexpr int kFieldCount = 17;
    std::size_t records = 0;
    std::size_t pos = 0;
    while (pos < csv.size()) {
        for (int field = 0; field < kFieldCount; ++field) {
            if (field > 0 && (pos >= csv.size() || csv[pos++] != ',')) return std::nullopt;
            if (pos >= csv.size() || csv[pos++] != '"') return std::nullopt;
            while (true) {
                if (pos >= csv.size()) return std::nullopt;
                if (csv[pos++] != '"') continue;
                // A quote ends the field only if no second quote follows. In "a""b" the middle
                // pair is skipped and the last quote closes the field.
                if (pos < csv.size() && csv[pos] == '"') {
                    ++pos;
                    continue;
                }
                break;
            }
        }
        if (csv.substr(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        ++records;
    }
    return records;
}

// A line feed at the very start counts as bare, since nothing stands before it. A lone carriage
// return is not reported here.
bool hasBareLineFeed(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return true;
    return false;
}

// The entries of the QIF text, each starting with its date line. Every line ends in
// CR LF and holds no other CR or LF; nothing when one does.
std::optional<std::size_t> countQifEntries(std::string_view qif) {
    std::size_t entries = 0;
    std::size_t pos = 0;
    while (pos < qif.size()) {
        const std::size_t end = qif.find("\r\n", pos);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view line = qif.substr(pos, end - pos);
        // The search stopped at the first CR LF, so a CR or LF found here stands alone. CR CR LF
        // fails this way, with the first CR left in the line.
        if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
        if (line.starts_with('D')) ++entries;
        pos = end + 2;
    }
    return entries;
}

// Tests the texts against the number of rows reported. OFX and the journals have no check of their
// own here; runDatabaseInput only compares them between its two exports.
std::string checkExport(const ExportOutput& output, const ExportRequest& request,
                        const TransactionDatabase& transDb) {
    const ExportResult& result = output.result;
    if (!result.ok()) return "an export to memory reported a failure";
    // The settings may filter records out, so fewer rows are fine and only more are wrong.
    if (result.rowsWritten > transDb.openingBalances().size() + transDb.transactions().size()) {
        return "an export wrote more rows than there are records";
    }
    // Needed beside the CSV count, which accepts any byte inside a quoted field, a bare line feed
    // included.
    if (hasBareLineFeed(output.csv) || hasBareLineFeed(output.qif)) {
        return "an export wrote a line feed without its carriage return";
    }
    if (request.outputs != Outputs::QifOnly) {
        const std::optional<std::size_t> records = countCsvRecords(output.csv);
        if (!records) return "the CSV text is not lines of 17 quoted fields";
        if (*records != result.rowsWritten) return "the CSV lines are not the rows reported";
    }
    if (request.outputs != Outputs::CsvOnly) {
        const std::optional<std::size_t> entries = countQifEntries(output.qif);
        if (!entries) return "the QIF text holds a line break inside a line";
        if (*entries != result.rowsWritten) return "the QIF entries are not the rows reported";
    }
    return {};
}

}  // namespace

// The reverse of splitInput, so the order and the two length bytes have to change in both
// together. A length of 300 is written as 01 2C. A list database over 65535 bytes is cut there, as
// the field can't express more.
std::vector<unsigned char> packDatabaseInput(const SettingsBytes& settings,
                                             const std::vector<unsigned char>& listBytes,
                                             const std::vector<unsigned char>& transBytes) {
    std::vector<unsigned char> input(settings.begin(), settings.end());
    const std::size_t listSize = std::min<std::size_t>(listBytes.size(), 0xFFFF);
    input.push_back(static_cast<unsigned char>(listSize >> 8));
    input.push_back(static_cast<unsigned char>(listSize & 0xFF));
    input.insert(input.end(), listBytes.begin(), listBytes.begin() + static_cast<long>(listSize));
    input.insert(input.end(), transBytes.begin(), transBytes.end());
    return input;
}

std::string runDatabaseInput(const std::uint8_t* data, std::size_t size) {
    const SplitInput split = splitInput(data, size);

    ListDatabase listDb;
    TransactionDatabase transDb;
    const LoadResult listLoad = listDb.loadFromBytes(split.listBytes);
    const BackupKeys keys = backupKeys(listDb);
    // Null after a failed list load, so that the transaction database is loaded without keys. The
    // keys object stays in scope for the reload, which uses the same pointer.
    const BackupKeys* const listKeys = listLoad.ok() ? &keys : nullptr;
    LoadResult transLoad = transDb.loadFromBytes(split.transBytes, listKeys);
    // All the checks run while this list is built, and the loop then returns the first message in
    // the order written.
    for (const std::string& problem :
         {checkLoad(listLoad, "list database"), checkLoad(transLoad, "transaction database"),
          checkDamage(listLoad, split.listBytes, recordsStored(listDb), "list database"),
          checkDamage(transLoad, split.transBytes, recordsStored(transDb), "transaction database"),
          checkRows(transLoad, transDb, split.transBytes.size()),
          checkEmptyAfterFailure(listLoad.ok(), listDb),
          checkEmptyAfterFailure(transLoad.ok(), transDb)}) {
        if (!problem.empty()) return problem;
    }

    const ExportRequest request = requestFrom(split.settings, listDb);
    // The export runs even if a load failed. The databases are then empty and the export must
    // still succeed.
    const ExportOutput first = exportToMemory(listDb, transDb, request);
    if (std::string problem = checkExport(first, request, transDb); !problem.empty())
        return problem;

    // Reloading into the same objects must leave nothing of the first load behind.
    listDb.loadFromBytes(split.listBytes);
    transDb.loadFromBytes(split.transBytes, listKeys);
    const ExportOutput second = exportToMemory(listDb, transDb, request);
    if (second.csv != first.csv || second.qif != first.qif || second.ofx != first.ofx ||
        second.journal != first.journal || second.beancount != first.beancount ||
        second.result.rowsWritten != first.result.rowsWritten) {
        return "reloading the same bytes gave a different export";
    }
    return {};
}

// Skips the load checks and the reload, for databases the caller has already filled.
std::string exportAndCheck(const ListDatabase& listDb, const TransactionDatabase& transDb,
                           const SettingsBytes& settings) {
    const ExportRequest request = requestFrom(settings, listDb);
    return checkExport(exportToMemory(listDb, transDb, request), request, transDb);
}

// Counts what checkDamage compares with the records read. The unfiled account's name is left out,
// as it is not one of the sequences.
std::size_t recordsStored(const ListDatabase& listDb) {
    return listDb.accounts.size() + listDb.nameEntries.size() + listDb.currencies.size() +
           listDb.categories.size();
}

std::size_t recordsStored(const TransactionDatabase& transDb) {
    return transDb.typeZeroRecords().size() + transDb.openingBalances().size() +
           transDb.transactions().size();
}

}  // namespace zyn::fuzz
