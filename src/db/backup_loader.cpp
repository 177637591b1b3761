#include "db/backup_loader.h"

#include "db/backup_folder.h"

namespace zyn {

BackupLoad loadBackup(const std::string& backupFolder, ListDatabase& listDb,
                      TransactionDatabase& transactionDb) {
    BackupLoad load;
    load.list = listDb.load(backupFilePath(backupFolder, kListDatabaseFileName));
    load.transactions =
        transactionDb.load(backupFilePath(backupFolder, kTransactionDatabaseFileName));
    return load;
}

}  // namespace zyn
