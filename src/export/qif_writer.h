#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "db/list_database.h"
#include "export/export_row.h"
#include "export/export_settings.h"
#include "export/qif_type_positions.h"

namespace zyn {

class QifWriter {
  public:
    // accountTypes must already hold one entry per account plus one.
    QifWriter(std::ostream& out, const ListDatabase& listDb,
              const std::vector<QifAccountType>& accountTypes, const ExportSettings& settings);

    void writeQifPreamble();
    void writeQifOpeningBalance(const ExportRow& row);
    void writeQifTransaction(const ExportRow& row);
    void writeQifEntry(const ExportRow& row);

  private:
    void writeAccountHeader(std::string_view account);
    // The entry lines of a row; an opening balance's category names its own account.
    void writeEntry(const ExportRow& row, const std::string_view* openingBalanceAccount);

    std::ostream& out_;
    const ListDatabase& listDb_;
    const std::vector<QifAccountType>& accountTypes_;
    bool allAccounts_;
    std::string accountName_;
    QifTypePositions positions_;
    std::string previousAccount_;
    // The text of the entry being written, kept for its room.
    std::string text_;
};

}  // namespace zyn
