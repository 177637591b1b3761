#pragma once

// What the page shows of a backup as soon as it is read, from one export over its
// records, as zynexport's --list makes one: the rows of the listing's selection, each
// account's balance over time and the preview's first rows.

#include <cstddef>
#include <vector>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_settings.h"
#include "export/export_summary.h"
#include "web/account_balances.h"
#include "web/row_preview.h"

namespace zyn {

struct BackupSurvey {
    // What runExportToStreams with the settings tells of its rows.
    ExportSummary selection;
    std::vector<BalanceLine> balances;
    // The preview of the settings' rows: `rowLimit` rows at most, and their count.
    RowPreview preview;
};

// Runs the export with the settings and the opening balances: the balances take every
// row, the selection and the preview the rows the settings export (the opening
// balances only when the settings ask for them). The databases are those the settings'
// encoding reads, as for any export.
BackupSurvey surveyBackup(const ListDatabase& listDb, const TransactionDatabase& transDb,
                          const ExportSettings& settings, std::size_t rowLimit);

}  // namespace zyn
