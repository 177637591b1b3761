#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "export/export_row.h"

namespace zyn {

// The line naming the 17 columns, quoted as the rows are.
void writeCsvHeader(std::ostream& out);

// Appends the field in quotes, each double quote inside it twice, as every CSV line
// of the program quotes its fields.
void appendCsvField(std::string& line, std::string_view field);

// One line of 17 quoted fields. A double quote inside a field is written twice. The
// line is built in a string the caller keeps from row to row.
void writeCsvRow(std::ostream& out, const ExportRow& row, std::string& line);

}  // namespace zyn
