#pragma once

#include <string>
#include <string_view>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/export_settings.h"

namespace zyn {

inline constexpr std::string_view kMissingRecordText = "???";
inline constexpr std::string_view kUnfiledCategoryText = "Unfiled";

// The 17 texts of one exported record, in column order.
struct ExportRow {
    std::string date;
    std::string time;
    std::string account;
    std::string payee;
    std::string debitCredit;
    std::string amount;
    std::string currency;
    std::string rate;
    std::string accountAmount;
    std::string accountCurrency;
    std::string number;
    std::string category;
    std::string transferAccount;
    std::string tax;
    std::string cleared;
    std::string reconciled;
    std::string memo;
};

class ListLookup;

// Fills the row; false when the account filter rejects the transaction (the row is
// then incomplete and must not be written). Every text of the row is rewritten, so one
// row can serve a whole export and keep its strings' room.
bool buildExportRow(const ListLookup& lookup, const Currency& defaultCurrency,
                    std::string_view unfiledCategoryText, const ExportSettings& settings,
                    const Transaction& transaction, ExportRow& row);

}  // namespace zyn
