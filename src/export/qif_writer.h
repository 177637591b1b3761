#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/list_database.h"
#include "export/export_row.h"
#include "export/export_settings.h"

namespace zyn {

// Position in qifAccountTypes of the first account with exactly this name, or the
// number of accounts (the unfiled account's entry) when none has it.
std::size_t qifTypeIndexFor(const ListDatabase& listDb, std::string_view accountName);

class QifWriter {
public:
    // accountTypes must already hold one entry per account plus one.
    QifWriter(std::ostream& out, const ListDatabase& listDb,
              const std::vector<QifAccountType>& accountTypes, const ExportSettings& settings);

    void writeQifPreamble();
    void writeQifOpeningBalance(ExportRow& row);
    void writeQifTransaction(ExportRow& row);
    void writeQifEntry(const ExportRow& row);

private:
    // qifTypeIndexFor without walking the accounts for every header.
    std::size_t typeIndexOf(std::string_view accountName) const;
    void writeAccountHeader(std::string_view account);

    std::ostream& out_;
    const ListDatabase& listDb_;
    const std::vector<QifAccountType>& accountTypes_;
    bool allAccounts_;
    std::string accountName_;
    std::string unfiledLabel_;
    std::string previousAccount_;
    // Each account name with the position of its first account.
    std::unordered_map<std::string_view, std::size_t> typeIndexByName_;
    // The text of the entry being written, kept for its room.
    std::string text_;
};

}  // namespace zyn
