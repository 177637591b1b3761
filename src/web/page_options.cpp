/*
 * Turns the page's choices into the settings an export runs with, and draws the page's starting
 * choices from a default ExportSettings. The dates, the account and the three symbols are checked
 * on the way, and one that cannot be taken puts its name into problems, so a caller looks there
 * before using the settings. The page holds dayFirst and utf8 where the settings hold monthFirst
 * and textEncoding, so both functions have to convert them in matching ways.
 */
#include "web/page_options.h"

#include <string_view>

#include "export/qif_type_positions.h"
#include "export/strict_date.h"

namespace zyn {

namespace {

// The date in the form the command line's -from and -to take, read by the same rules.
bool readPickedDate(const PickedDate& date, std::uint32_t& day) {
    // Written month first whatever dayFirst says, to fit the true passed below: 2 January 2003
    // becomes "1/2/2003".
    const std::string text = std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
                             std::to_string(date.year);
    const CommandLineDate read = readCommandLineDate(text, true);
    // On failure day stays as it was, so the setting keeps its default.
    if (!read.day) return false;
    day = *read.day;
    return true;
}

}  // namespace

PageOptions defaultPageOptions() {
    const ExportSettings settings;
    PageOptions options;
    options.clearedOnly = settings.clearedOnly;
    options.reconciledOnly = settings.reconciledOnly;
    options.dayFirst = !settings.monthFirst;
    options.twoDigitYear = settings.twoDigitYear;
    options.dateSeparator = settings.dateSeparator;
    options.timeSeparator = settings.timeSeparator;
    options.decimalSymbol = settings.decimalSymbol;
    options.openingBalances = settings.exportOpeningBalance;
    options.utf8 = settings.textEncoding == TextEncoding::Utf8;
    options.csvHeader = settings.csvHeader;
    return options;
}

PageSettings pageSettings(const PageOptions& options, const ListDatabase& listDb) {
    PageSettings result;
    ExportSettings& settings = result.settings;
    if (options.from.year != 0 && !readPickedDate(options.from, settings.fromDate))
        result.problems.emplace_back("from");
    // The range is compared only when this date was read and both sides are set, so "to" is named
    // once at most. Equal dates pass as a range of one day.
    if (options.to.year != 0 && !readPickedDate(options.to, settings.toDate))
        result.problems.emplace_back("to");
    else if (options.from.year != 0 && options.to.year != 0 && settings.fromDate > settings.toDate)
        result.problems.emplace_back("to");  // no date is in that range

    const QifTypePositions positions(listDb);
    // A negative account leaves accountName at its default. With five positions, 0 to 4 are taken
    // and 5 is a problem.
    if (options.account >= 0) {
        const auto position = static_cast<std::size_t>(options.account);
        if (position < positions.count())
            settings.accountName = std::string(positions.nameAt(position));
        else
            result.problems.emplace_back("account");
    }
    settings.clearedOnly = options.clearedOnly;
    settings.reconciledOnly = options.reconciledOnly;
    settings.monthFirst = !options.dayFirst;
    settings.twoDigitYear = options.twoDigitYear;
    // The members are references, so the loop below writes straight into settings.
    const struct {
        const std::string& value;
        std::string& setting;
        const char* name;
    } symbols[] = {{options.dateSeparator, settings.dateSeparator, "dateSeparator"},
                   {options.timeSeparator, settings.timeSeparator, "timeSeparator"},
                   {options.decimalSymbol, settings.decimalSymbol, "decimalSymbol"}};
    for (const auto& symbol : symbols) {
        if (isSymbolCharacter(symbol.value))
            symbol.setting = symbol.value;
        else
            result.problems.emplace_back(symbol.name);
    }
    settings.exportOpeningBalance = options.openingBalances;
    settings.textEncoding = options.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    settings.csvHeader = options.csvHeader;

    // The reset gives the list one entry per position before the page's entries go over it. With
    // five positions and two entries from the page, positions 2 to 4 keep the reset value and a
    // sixth entry would be ignored.
    positions.reset(result.qifTypes);
    for (std::size_t i = 0; i < options.qifTypes.size() && i < result.qifTypes.size(); ++i)
        result.qifTypes[i] = options.qifTypes[i];
    return result;
}

}  // namespace zyn
