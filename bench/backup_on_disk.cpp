/*
 * Prepares the data that the benchmarks share and runs single exports from it. The first request
 * writes both generated files to the temporary folder, loads them, exports once in each format and
 * keeps the resulting lines in memory. Loading has to come before exporting, since the exports
 * read the loaded databases. Later requests get the same object, and a failure while building is
 * thrown rather than measured.
 */
#include "backup_on_disk.h"

#include <memory>
#include <stdexcept>

#include "export/export_driver.h"
#include "export/export_settings.h"
#include "support/maximum_backup.h"

namespace zyn::bench {
namespace {

// The lines of an export, each with its CR LF.
std::vector<std::string> splitLines(const test::Bytes& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // A last line without CR LF is kept as it is: "ab\r\ncd" gives "ab\r\n" (0 to 4) and then
        // "cd" (4 to 6), so the pieces always add up to the whole text.
        const std::size_t next = end == std::string::npos ? text.size() : end + 2;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::unique_ptr<BackupOnDisk> build() {
    auto backup = std::make_unique<BackupOnDisk>();
    const test::MaximumBackup files = test::makeMaximumBackup();
    backup->listPath = backup->folder.write("ZYNListDB.pdb", files.listFile);
    backup->transactionPath = backup->folder.write("ZYNTransDB.pdb", files.transactionFile);
    backup->inputBytes = files.listFile.size() + files.transactionFile.size();

    if (!backup->listDb.load(backup->listPath).ok() ||
        !backup->transactionDb.load(backup->transactionPath).ok()) {
        throw std::runtime_error("the maximum backup does not load");
    }
    if (!exportBackup(*backup, {true, false}, "lines.csv") ||
        !exportBackup(*backup, {false, true}, "lines.qif") ||
        !exportBackup(*backup, {false, false, true}, "lines.ofx")) {
        throw std::runtime_error("the maximum backup does not export");
    }
    backup->csvLines = splitLines(test::readFile(backup->outputPath("lines.csv")));
    backup->qifLines = splitLines(test::readFile(backup->outputPath("lines.qif")));
    backup->ofxLines = splitLines(test::readFile(backup->outputPath("lines.ofx")));
    return backup;
}

}  // namespace

const BackupOnDisk& backupOnDisk() {
    // The static is initialized once, even with several threads calling. If build() throws, it
    // stays uninitialized and the next call builds again.
    static const std::unique_ptr<BackupOnDisk> backup = build();
    return *backup;
}

bool exportBackup(const BackupOnDisk& backup, ExportRequest request, const char* fileName) {
    ExportSettings settings;
    const std::string path = backup.outputPath(fileName);
    ExportTargets targets;
    // Set one flag per request: all chosen formats get the same path.
    if (request.csv) targets.csv.path = path;
    if (request.qif) targets.qif.path = path;
    if (request.ofx) targets.ofx.path = path;
    std::vector<QifAccountType> qifTypes;
    return runExport(backup.listDb, backup.transactionDb, settings, targets, qifTypes).ok();
}

}  // namespace zyn::bench
