#pragma once

// The one load of a backup folder that both programs make.

#include <array>
#include <string>
#include <string_view>

#include "db/backup_folder.h"
#include "db/list_database.h"
#include "db/load_result.h"
#include "db/transaction_database.h"

namespace zyn {

// One file of the backup and what its load did.
struct BackupFileLoad {
    std::string_view fileName;  // "ZYNListDB.pdb"
    const LoadResult& result;
};

struct BackupLoad {
    LoadResult list;
    LoadResult transactions;

    // The two files in load order, each with its load.
    std::array<BackupFileLoad, 2> files() const {
        return {{{kListDatabaseFileName, list}, {kTransactionDatabaseFileName, transactions}}};
    }

    bool ok() const { return list.ok() && transactions.ok(); }
    bool damaged() const { return list.damaged() || transactions.damaged(); }
};

// Loads the list database, then the transaction database, from the folder (with or
// without a separator at its end, or empty for the current folder). Each load stands
// on its own: one may fail while the other loads. When the list loads, the
// transactions found without an entry are screened against its keys.
BackupLoad loadBackup(const std::string& backupFolder, ListDatabase& listDb,
                      TransactionDatabase& transDb);

}  // namespace zyn
