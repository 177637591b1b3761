#include "export/csv_writer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

namespace zyn {

namespace {

// Writes the field in quotes at out, each double quote inside it twice, and returns the
// position after it.
char* putQuoted(char* out, const std::string& field) {
    *out++ = '"';
    for (const char c : field) {
        if (c == '"') *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

}  // namespace

void appendCsvField(std::string& line, std::string_view field) {
    line.push_back('"');
    for (const char c : field) {
        if (c == '"') line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

void writeCsvHeader(std::ostream& out) {
    std::string line;
    for (const std::string_view name : kCsvColumns) {
        if (!line.empty()) line.push_back(',');
        appendCsvField(line, name);
    }
    line.push_back('\n');
    out << line;
}

CsvFields csvFields(const ExportRow& row) {
    return {row.date,
            row.time,
            row.account,
            row.payee,
            row.debitCredit,
            row.amount,
            row.currency,
            row.rate,
            row.accountAmount,
            row.accountCurrency,
            row.number,
            row.category,
            row.transferAccount,
            row.tax,
            row.cleared,
            row.reconciled,
            row.memo};
}

void writeCsvRow(std::ostream& out, const ExportRow& row, std::string& line) {
    const CsvFields fields = csvFields(row);
    // Room for the longest line these fields can make (every character a double
    // quote, written twice), so the line is written in one pass; the string keeps
    // its room from row to row.
    std::size_t room = 3 * fields.size();
    for (const std::string& field : fields) room += 2 * field.size();
    if (line.size() < room) line.resize(room);
    char* const start = line.data();
    char* next = start;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) *next++ = ',';
        next = putQuoted(next, fields[i].get());
    }
    *next++ = '\n';
    out.write(start, next - start);
}

}  // namespace zyn
