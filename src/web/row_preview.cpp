/*
 * Builds a preview row from the CSV writer's own fields, so the screen shows in UTF-8 what the
 * file would hold.
 */
#include "web/row_preview.h"

#include "export/cp1252_to_utf8.h"
#include "export/csv_writer.h"

namespace zyn {

std::vector<std::string> previewFields(const ExportRow& row, bool utf8Export) {
    const CsvFields fields = csvFields(row);
    std::vector<std::string> texts(fields.begin(), fields.end());
    if (!utf8Export)
        for (std::string& text : texts) text = cp1252ToUtf8(text);
    return texts;
}

}  // namespace zyn
