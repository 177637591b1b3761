#pragma once

// The page's choices, as its controls hold them, and the export settings they make.

#include <cstdint>
#include <string>
#include <vector>

#include "db/list_database.h"
#include "export/export_settings.h"

namespace zyn {

// A date picked on the page; a year of 0 leaves the range open on that side.
struct PickedDate {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
};

struct PageOptions {
    PickedDate from;
    PickedDate to;
    // The account exported: -1 for every account, else its QIF type position (the
    // list's accounts in order, then the unfiled account).
    std::int32_t account = -1;
    bool clearedOnly = false;
    bool reconciledOnly = false;
    bool dayFirst = false;
    bool twoDigitYear = false;
    std::string dateSeparator;
    std::string timeSeparator;
    std::string decimalSymbol;
    bool openingBalances = false;
    bool utf8 = false;
    bool csvHeader = false;
    // One per QIF type position; missing entries are bank accounts.
    std::vector<QifAccountType> qifTypes;
};

// The choices that zynexport makes when given no option.
PageOptions defaultPageOptions();

// The settings and QIF types of an export, or the names of the choices that cannot
// be taken ("from", "to", "dateSeparator", ...), in the order of the page.
struct PageSettings {
    ExportSettings settings;
    std::vector<QifAccountType> qifTypes;
    std::vector<std::string> problems;
};

// Reads the choices against the list database the export uses (the account names
// come from it, converted or not).
PageSettings pageSettings(const PageOptions& options, const ListDatabase& listDb);

}  // namespace zyn
