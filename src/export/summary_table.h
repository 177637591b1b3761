#pragma once

// The table of what an export holds, account by account: shown after an export and
// by --list.

#include <string>
#include <vector>

#include "export/export_settings.h"
#include "export/export_summary.h"

namespace zyn {

// A heading line, then one line per account: its name, the rows, the first and last
// date and the total of the amounts with the currency, in aligned columns. Totals use
// the settings' decimal symbol. No lines when the export holds no row.
std::vector<std::string> summaryTable(const ExportSummary& summary, const ExportSettings& settings);

}  // namespace zyn
