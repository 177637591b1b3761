#pragma once

// The preview of an export: the first rows as the CSV file writes them, for the screen.

#include <cstddef>
#include <string>
#include <vector>

#include "export/export_row.h"

namespace zyn {

// The rows of the page's choices: the column names, the first rows and how many
// rows the export holds; or the choices that cannot be taken.
struct RowPreview {
    std::vector<std::string> problems;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::size_t rowCount = 0;
};

// The row's CSV fields in UTF-8: converted from the handheld's encoding unless the
// export already writes UTF-8.
std::vector<std::string> previewFields(const ExportRow& row, bool utf8Export);

}  // namespace zyn
