#pragma once

#include <ostream>
#include <string>

#include "export/export_row.h"

namespace zyn {

// The line naming the 17 columns, quoted as the rows are.
void writeCsvHeader(std::ostream& out);

// One line of 17 quoted fields. A double quote inside a field is written twice. The
// line is built in a string the caller keeps from row to row.
void writeCsvRow(std::ostream& out, const ExportRow& row, std::string& line);

}  // namespace zyn
