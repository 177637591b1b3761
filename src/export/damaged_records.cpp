/*
 * Lists the records a load could not take normally, as rows of text fields that are either
 * returned or written as CSV. For each of the two backup files, collectFileLines goes through the
 * damaged, rescued and quarantined records; for the transaction file it also looks up the record
 * by its byte offset and adds the fields that lie within the file. The offset is thus the link
 * between a load's findings and the database, so both arguments must come from the same load.
 */
#include "export/damaged_records.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/backup_folder.h"
#include "db/record_layouts.h"
#include "export/csv_writer.h"
#include "export/float_text.h"

namespace zyn {

namespace {

// The code below fills several columns by their number, such as 10 for Type and 21 to 23 for the
// texts, and columnOf matches names against the transaction layout. Moving or renaming a column
// means changing those places too.
constexpr std::array<std::string_view, 24> kColumns = {
    "File",     "Position", "Offset",     "Reason", "Unique ID",      "Day",
    "Month",    "Year",     "Hour",       "Minute", "Type",           "Account",
    "Transfer", "Category", "Currency",   "Amount", "Account Amount", "Debit",
    "Tax",      "Cleared",  "Reconciled", "Payee",  "Number",         "Memo"};

// Pads to six digits and leaves longer IDs whole: 0x1A2B gives "001A2B". The letters are raised by
// hand because to_chars writes them in lower case.
std::string hexId(std::uint32_t id) {
    std::array<char, 9> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), id, 16).ptr;
    std::string text(digits.data(), end);
    for (char& c : text) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    return std::string(text.size() < 6 ? 6 - text.size() : 0, '0') + text;
}

std::string number(double value) {
    std::string text;
    appendShortestDouble(text, value);
    return text;
}

// Starts with an empty text for every column, so a field nobody fills still takes its place and
// later columns do not shift.
struct Line {
    std::vector<std::string> fields = std::vector<std::string>(kColumns.size());
};

void writeLine(std::ostream& out, const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line.push_back(',');
        appendCsvField(line, fields[i]);
    }
    line.push_back('\n');
    out << line;
}

template <typename Value>
std::string valueText(Value value) {
    // Amounts go through the shortest-double text, since the integer cast below would lose their
    // fractions.
    if constexpr (std::is_floating_point_v<Value>) {
        return number(value);
    } else {
        return std::to_string(static_cast<unsigned long long>(value));
    }
}

// The column a field of the record's table goes to, if it has one.
std::optional<std::size_t> columnOf(std::string_view fieldName) {
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (kColumns[i] == fieldName) return i;
    }
    return std::nullopt;
}

// The transaction's fields that have a column, those the file holds whole.
void fillTransaction(Line& line, const Transaction& record, std::size_t fileSize) {
    // The test keeps the unsigned subtraction from wrapping when the record starts at or past the
    // end of the file.
    const std::size_t held = fileSize > record.offset ? fileSize - record.offset : 0;
    std::apply(
        [&](const auto&... fields) {
            const auto fill = [&](const auto& field) {
                const auto column = columnOf(field.name);
                // A field counts only when its last byte is in the file. With 20 bytes held, a
                // field ending at 16 is shown and one ending at 24 stays empty. Layout fields
                // without a column of that name are skipped.
                if (column && field.end() <= held)
                    line.fields[*column] = valueText(record.*field.member);
            };
            (fill(fields), ...);
        },
        kTransactionLayout);
    // The texts are taken only when the file goes on past the record's fixed part.
    if (held > kTransactionFixedSize) {
        line.fields[21] = record.payee;
        line.fields[22] = record.number;
        line.fields[23] = record.memo;
    }
}

// The records the load kept bytes of, by where they start: one look-up per damaged
// record. Where two sequences hold a record at one place, the first named wins.
using RecordsByOffset = std::unordered_map<std::size_t, const Transaction*>;

// The index points into the database's own sequences, so they must not change while it is in use.
RecordsByOffset recordsByOffset(const TransactionDatabase& transDb) {
    RecordsByOffset index;
    for (const auto* records : {&transDb.openingBalances(), &transDb.transactions(),
                                &transDb.typeZeroRecords(), &transDb.leftOutRecords()}) {
        for (const Transaction& record : *records) index.emplace(record.offset, &record);
    }
    return index;
}

// A null index means the file holds no transactions to look up, as for the list database.
void collectFileLines(std::vector<std::vector<std::string>>& lines, std::string_view fileName,
                      const LoadResult& result, const RecordsByOffset* records) {
    // Completes a line and moves its fields out, so the line must not be used afterwards. A record
    // found in the index overwrites the unique ID the caller may have set.
    const auto emit = [&](Line& line, std::optional<std::size_t> recordOffset) {
        line.fields[0] = fileName;
        if (records != nullptr && recordOffset) {
            if (const auto found = records->find(*recordOffset); found != records->end()) {
                line.fields[4] = hexId(found->second->uniqueId);
                fillTransaction(line, *found->second, result.fileSize);
            }
        }
        lines.push_back(std::move(line.fields));
    };
    for (const DamagedRecord& damaged : result.damagedRecords) {
        // A record kept with the texts it has is in the export.
        if (recordKeptDespite(damaged.damage)) continue;
        Line line;
        line.fields[1] = std::to_string(damaged.position);
        line.fields[3] = recordDamageText(damaged);
        // Stays empty when there is no place to look for a record: the damage is NotInList, or the
        // entry lost its record, and nothing was found in place. A place where the record was
        // actually found goes before the entry's own offset.
        std::optional<std::size_t> recordOffset;
        if (damaged.foundInPlace) {
            recordOffset = damaged.foundAt;
        } else if (damaged.damage != RecordDamage::NotInList &&
                   !entryLostItsRecord(damaged.damage)) {
            recordOffset = damaged.offset;
        }
        if (damaged.damage != RecordDamage::NotInList) {
            // An entry that lost its record still shows the offset it names, though no record is
            // looked up there.
            line.fields[2] = std::to_string(recordOffset.value_or(damaged.offset));
        }
        if (damaged.damage == RecordDamage::UnknownKind) {
            // Column 10 is Type; the detail of this damage is the unknown kind itself.
            line.fields[10] = std::to_string(damaged.detail);
        }
        emit(line, recordOffset);
    }
    for (const RescuedRecord& rescued : result.rescuedRecords) {
        Line line;
        line.fields[1] = "none";
        line.fields[2] = std::to_string(rescued.offset);
        line.fields[3] = "was found with no entry";
        // Set from the load's result, so the ID is shown even if the index has no record at this
        // offset.
        line.fields[4] = hexId(rescued.uniqueId);
        emit(line, rescued.offset);
    }
    for (const DoubtfulRecord& doubtful : result.quarantinedRecords) {
        Line line;
        line.fields[1] = "none";
        line.fields[2] = std::to_string(doubtful.offset);
        line.fields[3] = doubtfulRecordText(doubtful);
        line.fields[4] = hexId(doubtful.uniqueId);
        emit(line, doubtful.offset);
    }
}

}  // namespace

std::vector<std::vector<std::string>> damagedRecordLines(const BackupLoad& load,
                                                         const TransactionDatabase& transDb) {
    std::vector<std::vector<std::string>> lines;
    // No index is passed here: offsets in the list file could match those of unrelated
    // transactions and bring in their fields.
    collectFileLines(lines, kListDatabaseFileName, load.list, nullptr);
    // The index costs a pass over every record: a file with none to list needs none.
    const LoadResult& file = load.transactions;
    const bool listed = !file.damagedRecords.empty() || !file.rescuedRecords.empty() ||
                        !file.quarantinedRecords.empty();
    // Without anything to list the index stays empty, and collectFileLines then has no record to
    // look up.
    const RecordsByOffset records = listed ? recordsByOffset(transDb) : RecordsByOffset{};
    collectFileLines(lines, kTransactionDatabaseFileName, file, &records);
    return lines;
}

std::vector<std::string> damagedRecordColumns() {
    return std::vector<std::string>(kColumns.begin(), kColumns.end());
}

std::size_t writeDamagedRecords(std::ostream& out, const BackupLoad& load,
                                const TransactionDatabase& transDb, bool header) {
    if (header) writeLine(out, damagedRecordColumns());
    const std::vector<std::vector<std::string>> lines = damagedRecordLines(load, transDb);
    for (const std::vector<std::string>& line : lines) writeLine(out, line);
    // The line naming the columns is not counted.
    return lines.size();
}

}  // namespace zyn
