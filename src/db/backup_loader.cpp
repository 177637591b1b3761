#include "db/backup_loader.h"

#include <new>
#include <optional>

#include "db/backup_folder.h"
#include "db/found_records.h"

namespace zyn {

BackupLoad loadBackup(const std::string& backupFolder, ListDatabase& listDb,
                      TransactionDatabase& transDb) {
    BackupLoad load;
    // Too little memory is an answer like any other: the load tells it, and the
    // databases hold what they held before.
    try {
        load.list = listDb.load(backupFilePath(backupFolder, kListDatabaseFileName));
    } catch (const std::bad_alloc&) {
        listDb = ListDatabase();
        load.list = LoadResult();
        load.list.status = LoadStatus::OutOfMemory;
    }
    try {
        // Records found without an entry are screened against the list's keys while the
        // walk decides, when the list loaded.
        const std::optional<BackupKeys> keys =
            load.list.ok() ? std::optional(backupKeys(listDb)) : std::nullopt;
        load.transactions = transDb.load(backupFilePath(backupFolder, kTransactionDatabaseFileName),
                                         keys ? &*keys : nullptr);
    } catch (const std::bad_alloc&) {
        transDb = TransactionDatabase();
        load.transactions = LoadResult();
        load.transactions.status = LoadStatus::OutOfMemory;
    }
    return load;
}

}  // namespace zyn
