#include "db/backup_loader.h"

#include "db/backup_folder.h"
#include "db/found_records.h"

namespace zyn {

BackupLoad loadBackup(const std::string& backupFolder, ListDatabase& listDb,
                      TransactionDatabase& transDb) {
    BackupLoad load;
    load.list = listDb.load(backupFilePath(backupFolder, kListDatabaseFileName));
    load.transactions = transDb.load(backupFilePath(backupFolder, kTransactionDatabaseFileName));
    if (load.ok()) screenFoundTransactions(listDb, transDb, load.transactions);
    return load;
}

}  // namespace zyn
