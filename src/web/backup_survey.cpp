/*
 * Draws the balances, the selection and the preview from a single export run. The run has the
 * opening balances switched on whatever the caller's settings say, since a running sum needs its
 * start. The row callback feeds the balances first, then drops opening rows that were not asked
 * for.
 */
#include "web/backup_survey.h"

#include "export/csv_writer.h"
#include "export/export_driver.h"

namespace zyn {

BackupSurvey surveyBackup(const ListDatabase& listDb, const TransactionDatabase& transDb,
                          const ExportSettings& settings, std::size_t rowLimit) {
    BackupSurvey survey;
    AccountBalances balances;
    RowPreview& preview = survey.preview;
    preview.columns.assign(kCsvColumns.begin(), kCsvColumns.end());
    const bool openingSelected = settings.exportOpeningBalance;
    const bool utf8 = settings.textEncoding == TextEncoding::Utf8;

    ExportSettings everyRow = settings;
    everyRow.exportOpeningBalance = true;
    ExportStreams streams;
    // The opening balances come first: those the settings leave out need no texts.
    streams.rowsSeenWithTexts = rowLimit + (openingSelected ? 0 : transDb.openingBalances().size());
    streams.rowSeen = [&](const ExportRow& row) {
        balances.add(row);
        if (row.openingBalance && !openingSelected) return;
        survey.selection.add(row);
        // Rows past the limit are only counted. With a limit of 50 and 3 opening balances left
        // out, rowsSeenWithTexts is 53, so the 50 rows kept here still have their texts.
        if (preview.rows.size() < rowLimit) preview.rows.push_back(previewFields(row, utf8));
        ++preview.rowCount;
    };
    std::vector<QifAccountType> types;
    runExportToStreams(listDb, transDb, everyRow, streams, types);
    survey.balances = std::move(balances).lines();
    return survey;
}

}  // namespace zyn
