// Writes the sample backup (ZYNListDB.pdb and ZYNTransDB.pdb) into the given folder,
// or with the word text-trouble the backup of awkward texts that the tests read, or
// with the word transfers the backup of many transfers, or with the word maximum the
// largest backup the format allows (65,535 transactions).

#include <filesystem>
#include <iostream>
#include <string_view>
#include <utility>

#include "db/backup_folder.h"
#include "support/maximum_backup.h"
#include "support/sample_backup.h"
#include "support/temp_files.h"
#include "support/text_trouble_backup.h"
#include "support/transfer_backup.h"

int main(int argc, char** argv) {
    const std::string_view kind = argc == 3 ? argv[2] : "";
    if (argc < 2 || argc > 3 ||
        (kind != "" && kind != "text-trouble" && kind != "transfers" && kind != "maximum")) {
        std::cerr << "usage: make_sample_backup FOLDER [text-trouble | transfers | maximum]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    zyn::test::SampleBackup backup;
    if (kind == "maximum") {
        zyn::test::MaximumBackup maximum = zyn::test::makeMaximumBackup();
        backup.listFile = std::move(maximum.listFile);
        backup.transactionFile = std::move(maximum.transactionFile);
    } else {
        backup = kind == "text-trouble" ? zyn::test::makeTextTroubleBackup()
                 : kind == "transfers"  ? zyn::test::makeTransferBackup()
                                        : zyn::test::makeSampleBackup();
    }
    const bool written =
        zyn::test::writeFile(folder / zyn::kListDatabaseFileName, backup.listFile) &&
        zyn::test::writeFile(folder / zyn::kTransactionDatabaseFileName, backup.transactionFile);
    if (!written) {
        std::cerr << "make_sample_backup: cannot write to " << folder.string() << "\n";
        return 1;
    }
    return 0;
}
