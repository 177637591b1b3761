#include "export/csv_writer.h"

#include <array>
#include <functional>

namespace zyn {

namespace {

void appendQuoted(std::string& line, const std::string& field) {
    line.push_back('"');
    for (const char c : field) {
        if (c == '"') line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

}  // namespace

void writeCsvRow(std::ostream& out, const ExportRow& row) {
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
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line.push_back(',');
        appendQuoted(line, fields[i].get());
    }
    line.push_back('\n');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Each finished line reaches the file even if the export stops early.
    out.flush();
}

}  // namespace zyn
