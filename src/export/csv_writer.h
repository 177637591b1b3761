#pragma once

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "export/export_row.h"

namespace zyn {

// The names of the 17 columns, in order.
inline constexpr std::array<std::string_view, 17> kCsvColumns = {"Date",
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

// The row's 17 texts in the columns' order.
using CsvFields = std::array<std::reference_wrapper<const std::string>, kCsvColumns.size()>;
CsvFields csvFields(const ExportRow& row);

// The line naming the 17 columns, quoted as the rows are.
void writeCsvHeader(std::ostream& out);

// Appends the field in quotes, each double quote inside it twice, as every CSV line
// of the program quotes its fields.
void appendCsvField(std::string& line, std::string_view field);

// One line of 17 quoted fields. A double quote inside a field is written twice. The
// line is built in a string the caller keeps from row to row.
void writeCsvRow(std::ostream& out, const ExportRow& row, std::string& line);

}  // namespace zyn
