#pragma once

#include <ostream>
#include <string>

#include "db/backup_loader.h"
#include "export/export_settings.h"
#include "export/export_summary.h"

namespace zyn {

// The transactions with the earliest and the latest valid date (the first one found of
// each); null when no transaction has a valid date.
struct TransactionSpan {
    const Transaction* earliest = nullptr;
    const Transaction* latest = nullptr;
};
TransactionSpan transactionSpan(const TransactionDatabase& transDb);

// What the backup holds, for a person to read: the folder, each file's records listed,
// read whole and damaged, the accounts with their position, currency and credit
// limit, the unfiled account's label, the currencies, the number of categories and
// opening balances, the transactions with their earliest and latest valid date, and
// what an export with the settings would hold (its selection in words, then the rows
// account by account). Amounts and dates follow the settings.
void writeBackupListing(std::ostream& out, const std::string& backupFolder, const BackupLoad& load,
                        const ListDatabase& listDb, const TransactionDatabase& transDb,
                        const ExportSettings& settings);
// The same, for a caller that has summed the rows of the export with the settings in a
// pass of its own: `selection` is what runExportToStreams with them tells, without
// outputs.
void writeBackupListing(std::ostream& out, const std::string& backupFolder, const BackupLoad& load,
                        const ListDatabase& listDb, const TransactionDatabase& transDb,
                        const ExportSettings& settings, const ExportSummary& selection);

}  // namespace zyn
