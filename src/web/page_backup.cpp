/*
 * Holds one opened backup and answers the page's requests from it. A call of open reads the files
 * and makes the facts, the balances and a first preview. Later, preview and download pick the
 * databases through texts, turn the page's options into settings, stop if those have problems, and
 * run an export of their own, unless the first preview already has the answer.
 */
#include "web/page_backup.h"

#include <sstream>

#include "export/backup_listing.h"
#include "export/backup_report.h"
#include "export/cp1252_to_utf8.h"
#include "export/crlf_stream.h"
#include "export/csv_writer.h"
#include "export/damaged_records.h"
#include "export/export_driver.h"
#include "export/qif_type_positions.h"
#include "web/backup_survey.h"

namespace zyn {

namespace {

void toScreen(std::vector<std::string>& fields) {
    for (std::string& field : fields) field = cp1252ToUtf8(field);
}

}  // namespace

BackupFacts PageBackup::open(const std::string& folder, const std::string& folderShown,
                             std::size_t previewRows) {
    // Everything kept from an earlier backup goes first, so a failed load leaves no old balances
    // or preview behind. The converted copy must go too, because texts reuses whichever copy it
    // finds.
    stored_ = Texts{};
    utf8_.reset();
    balances_.clear();
    opened_.reset();
    load_ = loadBackup(folder, stored_.listDb, stored_.transDb);
    BackupFacts facts;
    BackupLoadReport report =
        backupLoadReport(folderShown, load_, ReportFrame::CommandLine, "the files chosen");
    facts.loadMessages = std::move(report.errors);
    for (std::string& message : facts.loadMessages) message = cp1252ToUtf8(message);
    facts.loaded = load_.ok();
    // After a failed load only the messages are filled in, and opened_ stays empty.
    if (!facts.loaded) return facts;

    // zynexport --list tells what an export with its defaults holds.
    const ExportSettings listed;
    BackupSurvey survey = surveyBackup(stored_.listDb, stored_.transDb, listed, previewRows);
    std::ostringstream listing;
    writeBackupListing(listing, folderShown, load_, stored_.listDb, stored_.transDb, listed,
                       survey.selection);
    balances_ = std::move(survey.balances);
    // The row limit is kept with the rows so that preview can tell whether they are enough for a
    // later request.
    opened_ = MadePreview{listed, previewRows, std::move(survey.preview)};
    facts.listing = cp1252ToUtf8(listing.str());
    facts.warnings = std::move(report.warnings);
    facts.damagedColumns = damagedRecordColumns();
    facts.damagedLines = damagedRecordLines(load_, stored_.transDb);
    for (std::vector<std::string>& line : facts.damagedLines) toScreen(line);
    const QifTypePositions positions(stored_.listDb);
    for (std::size_t i = 0; i < positions.count(); ++i)
        facts.accounts.push_back(cp1252ToUtf8(positions.nameAt(i)));
    return facts;
}

const PageBackup::Texts& PageBackup::texts(bool utf8) const {
    if (!utf8) return stored_;
    if (!utf8_) {
        // The conversion works on a copy, because stored_ must keep its bytes for exports that do
        // not ask for UTF-8. The reference returned is good until the next open, which drops the
        // copy.
        utf8_ = std::make_unique<Texts>(stored_);
        convertDatabasesToUtf8(utf8_->listDb, utf8_->transDb);
    }
    return *utf8_;
}

RowPreview PageBackup::preview(const PageOptions& options, std::size_t rowLimit) const {
    const Texts& used = texts(options.utf8);
    PageSettings chosen = pageSettings(options, used.listDb);
    RowPreview preview;
    preview.problems = chosen.problems;
    if (!preview.problems.empty()) return preview;
    // If open kept up to 100 rows, a request for 20 with the same settings gets the first 20 and
    // the full row count, while a request for 200 runs the export again.
    if (opened_ && chosen.settings == opened_->settings && rowLimit <= opened_->rowLimit) {
        preview = opened_->rows;
        if (preview.rows.size() > rowLimit) preview.rows.resize(rowLimit);
        return preview;
    }
    preview.columns.assign(kCsvColumns.begin(), kCsvColumns.end());
    ExportStreams streams;
    streams.rowsSeenWithTexts = rowLimit;
    // Rows beyond the limit are passed over here; the total comes from the export's own
    // rowsWritten.
    streams.rowSeen = [&](const ExportRow& row) {
        if (preview.rows.size() < rowLimit)
            preview.rows.push_back(previewFields(row, options.utf8));
    };
    preview.rowCount =
        runExportToStreams(used.listDb, used.transDb, chosen.settings, streams, chosen.qifTypes)
            .rowsWritten;
    return preview;
}

PageDownload PageBackup::download(const PageOptions& options, PageFile file) const {
    const Texts& used = texts(options.utf8);
    PageSettings chosen = pageSettings(options, used.listDb);
    PageDownload download;
    download.problems = chosen.problems;
    if (!download.problems.empty()) return download;
    std::ostringstream bytes;
    {
        // The line-end layer writes into the buffer of bytes, so bytes must outlive it. The block
        // flushes and ends the layer before the content is taken.
        CrlfStreamBuf crlf(bytes.rdbuf());
        std::ostream out(&crlf);
        // Damaged records come from the load and not from an export run; of the chosen settings
        // only csvHeader is passed on.
        if (file == PageFile::Damaged) {
            download.records =
                writeDamagedRecords(out, load_, used.transDb, chosen.settings.csvHeader);
        } else {
            // Just the stream of the file asked for is set. Ofx is what remains after the other
            // names, so a new PageFile value would land there unless it gets a branch.
            ExportStreams streams;
            (file == PageFile::Csv         ? streams.csv
             : file == PageFile::Qif       ? streams.qif
             : file == PageFile::Journal   ? streams.journal
             : file == PageFile::Beancount ? streams.beancount
                                           : streams.ofx) = &out;
            const ExportResult result = runExportToStreams(
                used.listDb, used.transDb, chosen.settings, streams, chosen.qifTypes);
            // The two journal formats report transactions as their record count, the others rows.
            const bool journals = file == PageFile::Journal || file == PageFile::Beancount;
            download.records = journals ? result.journalTransactions : result.rowsWritten;
        }
        out.flush();
    }
    download.content = bytes.str();
    return download;
}

}  // namespace zyn
