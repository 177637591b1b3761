#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "support/temp_files.h"

namespace zyn::bench {

// The maximum backup written to a temporary folder, loaded once, and the lines of
// its CSV, QIF and OFX exports, from which the floors write the same bytes.
struct BackupOnDisk {
    test::TempFolder folder;
    std::string listPath;
    std::string transactionPath;
    std::size_t inputBytes = 0;
    ListDatabase listDb;
    TransactionDatabase transactionDb;
    std::vector<std::string> csvLines;
    std::vector<std::string> qifLines;
    std::vector<std::string> ofxLines;

    std::string outputPath(const char* fileName) const {
        return (folder.path() / fileName).string();
    }
};

// Built on first use.
const BackupOnDisk& backupOnDisk();

// The export settings of every measured export: all accounts, all dates.
struct ExportRequest {
    bool csv = false;
    bool qif = false;
    bool ofx = false;
};
// Runs the export to the named file in the folder; false when it reports a failure.
bool exportBackup(const BackupOnDisk& backup, ExportRequest request, const char* fileName);

}  // namespace zyn::bench
