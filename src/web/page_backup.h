#pragma once

// The backup the page has open: its load, what zynexport tells of it, and the exports
// and previews of the page's choices. Texts for the screen are UTF-8; the files keep
// the bytes zynexport writes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/backup_loader.h"
#include "export/export_settings.h"
#include "web/account_balances.h"
#include "web/page_options.h"
#include "web/row_preview.h"

namespace zyn {

// What the page shows once the files are read.
struct BackupFacts {
    bool loaded = false;
    // zynexport's messages for files missing or refused.
    std::vector<std::string> loadMessages;
    std::string listing;                // what zynexport --list prints
    std::vector<std::string> warnings;  // the damage warnings zynexport prints
    std::vector<std::string> damagedColumns;
    std::vector<std::vector<std::string>> damagedLines;
    // The accounts by QIF type position: the list's accounts, then the unfiled label.
    std::vector<std::string> accounts;
};

// The files the page saves.
enum class PageFile { Csv, Qif, Ofx, Journal, Beancount, Damaged };

// A file for the user to save, with zynexport's bytes; empty content and the
// problems when the choices cannot be taken.
struct PageDownload {
    std::vector<std::string> problems;
    std::string content;
    std::size_t records = 0;
};

class PageBackup {
  public:
    // Reads the two files from the folder. `folderShown` names the folder as the user
    // knows it in the messages; empty when the files came without one. One pass over
    // the records makes the facts, the balances and the preview of zynexport's
    // defaults, up to `previewRows` rows.
    BackupFacts open(const std::string& folder, const std::string& folderShown,
                     std::size_t previewRows);

    RowPreview preview(const PageOptions& options, std::size_t rowLimit) const;
    PageDownload download(const PageOptions& options, PageFile file) const;

    // Each account's balance over time, as the export with the opening balances has it.
    const std::vector<BalanceLine>& balances() const { return balances_; }

  private:
    struct Texts {
        ListDatabase listDb;
        TransactionDatabase transDb;
    };
    // The databases an export of the choices reads: as stored, or converted to UTF-8
    // (made once, on the first export that asks for it).
    const Texts& texts(bool utf8) const;

    BackupLoad load_;
    Texts stored_;
    mutable std::unique_ptr<Texts> utf8_;
    std::vector<BalanceLine> balances_;
    // The preview made while the backup was read, and what it was made with.
    struct MadePreview {
        ExportSettings settings;
        std::size_t rowLimit = 0;
        RowPreview rows;
    };
    std::optional<MadePreview> opened_;
};

}  // namespace zyn
