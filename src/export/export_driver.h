#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_settings.h"

namespace zyn {

// What one export achieved. A requested file counts as written only when it was
// created, and every write, the flush and the close succeeded.
struct ExportResult {
    bool csvWritten = true;
    bool qifWritten = true;
    bool ofxWritten = true;
    std::size_t rowsWritten = 0;  // rows written to each requested output
    bool ok() const { return csvWritten && qifWritten && ofxWritten; }
};

// Appends the extension (".csv", ".qif") unless the name already ends in a dot and
// three characters.
void fixOutputFileName(std::string& name, std::string_view extension);

// Writes the export to streams the caller has opened (either may be null when that
// output is not requested); the streams are expected to turn line feeds into CR LF.
ExportResult runExportToStreams(const ListDatabase& listDb, const TransactionDatabase& transDb,
                                ExportSettings& settings, std::ostream* csvOut,
                                std::ostream* qifOut, std::vector<QifAccountType>& qifAccountTypes);
// The same with the OFX file too; the account types then also tell the credit cards.
ExportResult runExportToStreams(const ListDatabase& listDb, const TransactionDatabase& transDb,
                                ExportSettings& settings, std::ostream* csvOut,
                                std::ostream* qifOut, std::ostream* ofxOut,
                                std::vector<QifAccountType>& qifAccountTypes);

// The export of the dialogs: fixes the file names, creates the files, writes them
// and closes them.
ExportResult runExport(const ListDatabase& listDb, const TransactionDatabase& transDb,
                       ExportSettings& settings, bool csvRequested, std::string& csvOutputPath,
                       bool qifRequested, std::string& qifOutputPath,
                       std::vector<QifAccountType>& qifAccountTypes);

}  // namespace zyn
