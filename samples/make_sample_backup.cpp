// Writes the sample backup (ZYNListDB.pdb and ZYNTransDB.pdb) into the given folder.

#include <filesystem>
#include <iostream>

#include "db/backup_folder.h"
#include "support/sample_backup.h"
#include "support/temp_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample_backup FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const zyn::test::SampleBackup backup = zyn::test::makeSampleBackup();
    const bool written =
        zyn::test::writeFile(folder / zyn::kListDatabaseFileName, backup.listFile) &&
        zyn::test::writeFile(folder / zyn::kTransactionDatabaseFileName, backup.transactionFile);
    if (!written) {
        std::cerr << "make_sample_backup: cannot write to " << folder.string() << "\n";
        return 1;
    }
    return 0;
}
