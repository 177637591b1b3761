#include "db/backup_loader.h"

#include <new>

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
        load.transactions =
            transDb.load(backupFilePath(backupFolder, kTransactionDatabaseFileName));
        if (load.ok()) screenFoundTransactions(listDb, transDb, load.transactions);
    } catch (const std::bad_alloc&) {
        transDb = TransactionDatabase();
        load.transactions = LoadResult();
        load.transactions.status = LoadStatus::OutOfMemory;
    }
    return load;
}

}  // namespace zyn
