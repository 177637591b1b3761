// Writes the sample backup (ZYNListDB.pdb and ZYNTransDB.pdb) into the given folder,
// or with the word text-trouble the backup of awkward texts that the tests read, or
// with the word transfers the backup of many transfers.

#include <filesystem>
#include <iostream>
#include <string_view>

#include "db/backup_folder.h"
#include "support/sample_backup.h"
#include "support/temp_files.h"
#include "support/text_trouble_backup.h"
#include "support/transfer_backup.h"

int main(int argc, char** argv) {
    const bool textTrouble = argc == 3 && std::string_view(argv[2]) == "text-trouble";
    const bool transfers = argc == 3 && std::string_view(argv[2]) == "transfers";
    if (argc != 2 && !textTrouble && !transfers) {
        std::cerr << "usage: make_sample_backup FOLDER [text-trouble | transfers]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const zyn::test::SampleBackup backup = textTrouble ? zyn::test::makeTextTroubleBackup()
                                           : transfers ? zyn::test::makeTransferBackup()
                                                       : zyn::test::makeSampleBackup();
    const bool written =
        zyn::test::writeFile(folder / zyn::kListDatabaseFileName, backup.listFile) &&
        zyn::test::writeFile(folder / zyn::kTransactionDatabaseFileName, backup.transactionFile);
    if (!written) {
        std::cerr << "make_sample_backup: cannot write to " << folder.string() << "\n";
        return 1;
    }
    return 0;
}
