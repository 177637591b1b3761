#include "export/csv_writer.h"

#include <algorithm>
#include <array>
#include <functional>

namespace zyn {

namespace {

// Writes the field in quotes at out and returns the position after it; quotes is the
// number of double quotes inside the field.
char* putQuoted(char* out, const std::string& field, std::size_t quotes) {
    *out++ = '"';
    if (quotes == 0) {
        out = std::copy(field.begin(), field.end(), out);
    } else {
        for (const char c : field) {
            if (c == '"') *out++ = '"';
            *out++ = c;
        }
    }
    *out++ = '"';
    return out;
}

}  // namespace

void writeCsvHeader(std::ostream& out) {
    const ExportRow names = {"Date",
                             "Time",
                             "Account",
                             "Payee",
                             "Debit/Credit",
                             "Amount",
                             "Currency",
                             "Rate",
                             "Account Amount",
                             "Account Currency",
                             "Number",
                             "Category",
                             "Transfer Account",
                             "Tax",
                             "Cleared",
                             "Reconciled",
                             "Memo"};
    std::string line;
    writeCsvRow(out, names, line);
}

void writeCsvRow(std::ostream& out, const ExportRow& row, std::string& line) {
    const std::array<std::reference_wrapper<const std::string>, 17> fields = {row.date,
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
    // The exact length: the fields, their quotes and commas, doubled quotes and the
    // line end.
    std::array<std::size_t, 17> quotes{};
    std::size_t length = 3 * fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& field = fields[i].get();
        quotes[i] = static_cast<std::size_t>(std::count(field.begin(), field.end(), '"'));
        length += field.size() + quotes[i];
    }
    line.resize(length);
    char* next = line.data();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) *next++ = ',';
        next = putQuoted(next, fields[i].get(), quotes[i]);
    }
    *next = '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Each finished line reaches the file even if the export stops early.
    out.flush();
}

}  // namespace zyn
