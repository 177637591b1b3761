#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "db/list_database.h"

namespace zyn {

// How the database texts are encoded when they are exported: as the handheld wrote
// them, or converted to UTF-8.
enum class TextEncoding { Windows1252, Utf8 };

// The user's choices that steer an export.
struct ExportSettings {
    std::uint32_t fromDate = 0;
    std::uint32_t toDate = std::numeric_limits<std::uint32_t>::max();
    std::string accountName = "All";
    std::string decimalSymbol = ".";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    bool twoDigitYear = false;
    bool monthFirst = true;
    bool clearedOnly = false;
    bool reconciledOnly = false;
    bool exportOpeningBalance = false;
    std::uint8_t openingBalanceMonth = 1;
    std::uint8_t openingBalanceDay = 1;
    std::int32_t openingBalanceYear = 1904;
    bool csvHeader = false;  // a first CSV line naming the columns
    TextEncoding textEncoding = TextEncoding::Windows1252;

    bool operator==(const ExportSettings&) const = default;
};

enum class QifAccountType : std::int32_t { Bank = 0, CCard = 1, Cash = 2 };

// A date, time or decimal symbol is one printable ASCII character, a blank included:
// any other byte would stand alone in every date, time or amount.
bool isSymbolCharacter(std::string_view symbol);

// "all", "All" and "ALL" select every account; any other text names one account.
bool isAllAccounts(std::string_view accountName);

// The unfiled account's name, with " Account" appended when it is exactly "Unfiled".
std::string unfiledAccountLabel(const ListDatabase& listDb);

// The account filter: true when `filter` selects the rows of the account named
// accountName. The unfiled account's rows are also selected by its label.
bool accountFilterSelects(std::string_view filter, std::string_view accountName,
                          bool unfiledAccount, std::string_view unfiledLabel);
// True when the filter selects some account of the list database, or every account.
bool accountFilterSelectsAnAccount(const ListDatabase& listDb, std::string_view filter);

}  // namespace zyn
