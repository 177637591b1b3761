#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_row.h"
#include "export/export_settings.h"
#include "export/export_summary.h"
#include "export/zone_offset.h"

namespace zyn {

enum class OutputStatus { NotRequested, Written, Failed };

// What became of one output of an export. An output counts as written only when it
// was created and every write, the flush, the close and (for a file) the move over
// the old file succeeded.
struct OutputOutcome {
    OutputStatus status = OutputStatus::NotRequested;
    std::string reason;  // for a failed output: the system's reason, when it gave one
    // For a written file: what of the file it replaced it could not keep (a set-ID bit).
    std::vector<std::string> notes;
    // For a failed output written in place (a pipe): its reader left before the end,
    // as `| head` does. The caller may take that as no failure.
    bool readerLeft = false;

    bool written() const { return status == OutputStatus::Written; }
    bool failed() const { return status == OutputStatus::Failed; }
};

struct OpeningBalanceDate {
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::int32_t year = 1904;
};

// What one export achieved, output by output.
struct ExportResult {
    OutputOutcome csv;
    OutputOutcome qif;
    OutputOutcome ofx;
    OutputOutcome journal;
    OutputOutcome beancount;
    OutputOutcome gnucash;
    std::size_t rowsWritten = 0;  // rows written to each requested output
    // The rows the export selected, account by account, whether or not any output was
    // requested: an export without outputs tells what one would hold.
    ExportSummary summary;
    // The date the opening balances carry: derived from the first transaction, or the
    // settings' date when there is none. A caller keeps it for its next export.
    OpeningBalanceDate openingBalanceDate;
    // Transactions in the journals and the GnuCash book (opening and carried balances
    // included).
    std::size_t journalTransactions = 0;
    bool ok() const {
        return !csv.failed() && !qif.failed() && !ofx.failed() && !journal.failed() &&
               !beancount.failed() && !gnucash.failed();
    }
};

// The files an export writes; the --damaged list is a CSV file too.
enum class OutputFormat { Csv, Qif, Ofx, Journal, Beancount, Gnucash };

// ".csv", ".qif", ".ofx", ".journal", ".beancount", ".gnucash".
std::string_view outputExtension(OutputFormat format);

// The name an output file is written under: the format's extension is appended unless
// the name already ends in a dot and three characters or in the extension itself, or
// is one that the opening keeps (keepsItsName: a device, a pipe, a folder, where
// standard output goes, an open descriptor such as `/dev/fd/3`). The export applies it
// where it opens its outputs; the front ends apply it to check their outputs first.
void fixOutputFileName(std::string& name, OutputFormat format);

// Streams that the caller has opened, null for an output not requested; the streams
// are expected to turn line feeds into CR LF.
struct ExportStreams {
    std::ostream* csv = nullptr;
    std::ostream* qif = nullptr;
    std::ostream* ofx = nullptr;
    std::ostream* journal = nullptr;
    std::ostream* beancount = nullptr;
    // The file the GnuCash book is written to, by its name (empty: no book); the
    // caller has made it, empty, and moves it into place.
    std::string gnucashFile{};
    // Outputs whose lines can be seen while they are written (standard output, a pipe,
    // a device): each row is flushed there once it is written, so that an export that
    // stops early leaves whole lines. Other outputs are written in large blocks.
    bool csvVisible = false;
    bool qifVisible = false;
    // The zone of the OFX file's dates.
    ZoneAtNoon zone = localZoneAtNoon;
    // Shown every exported row once the writers have it, as a preview or a chart
    // needs the rows; a row counts as written when this is set, whatever the streams.
    std::function<void(const ExportRow&)> rowSeen = nullptr;
    // The rows shown first that carry all their texts; later ones carry only those the
    // summary reads (the date, the account and its currency) unless a writer needs more.
    std::size_t rowsSeenWithTexts = std::numeric_limits<std::size_t>::max();
};

// The QIF account types also tell which accounts the OFX file gives credit-card
// statements and which are liabilities in the journals. The streams are flushed at the end; their
// state tells the outcome.
ExportResult runExportToStreams(const ListDatabase& listDb, const TransactionDatabase& transDb,
                                const ExportSettings& settings, ExportStreams streams,
                                std::vector<QifAccountType>& qifAccountTypes);

// One output of runExport: a file that the export replaces as a whole once it is
// complete, or a stream it writes as it goes (standard output, behind a CR LF
// converter). Neither: the output is not requested.
struct ExportTarget {
    std::string path;
    std::ostream* stream = nullptr;
    // For a stream: its lines can be seen while they are written, as on a terminal or
    // in a pipe. The caller knows; a file of the path tells itself.
    bool visibleWhileWritten = true;
    bool requested() const { return stream != nullptr || !path.empty(); }
};

struct ExportTargets {
    ExportTarget csv;
    ExportTarget qif;
    ExportTarget ofx;
    ZoneAtNoon ofxZone = localZoneAtNoon;
    ExportTarget journal;
    ExportTarget beancount;
    // A file alone: a GnuCash book cannot be written as a stream. One that GnuCash
    // holds open (a row in its gnclock table) is refused, not replaced.
    ExportTarget gnucash;
};

// The export of both programs: fixes the file names (fixOutputFileName, written back
// into the targets), writes every output that can be written, and tells each output's
// outcome. A file that cannot be written keeps its old content and does not stop the
// other outputs.
ExportResult runExport(const ListDatabase& listDb, const TransactionDatabase& transDb,
                       const ExportSettings& settings, ExportTargets& targets,
                       std::vector<QifAccountType>& qifAccountTypes);

}  // namespace zyn
