// The page's way into the core: plain JavaScript values in and out. Texts for the
// screen travel as UTF-8 strings, files as bytes.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

#include "export/cp1252_to_utf8.h"
#include "web/account_balances.h"
#include "web/page_backup.h"

namespace zyn {

namespace {

using emscripten::val;

// Holds the one backup that the other functions work on. The static is built on the first call and
// lives as long as the module, so what openBackup loads here is still there when previewRows,
// downloadFile and balanceLines ask for it.
PageBackup& openedBackup() {
    static PageBackup backup;
    return backup;
}

val textArray(const std::vector<std::string>& texts) {
    val array = val::array();
    for (const std::string& text : texts) array.call<void>("push", text);
    return array;
}

val lineArray(const std::vector<std::vector<std::string>>& lines) {
    val array = val::array();
    for (const std::vector<std::string>& line : lines) array.call<void>("push", textArray(line));
    return array;
}

// A typed array of the numbers (Int32Array, Float64Array), copied out of the module's
// memory at once: the memory is not the page's to keep.
template <typename Number>
val numberArray(const char* type, const std::vector<Number>& numbers) {
    // Constructing a typed array from the view copies its elements, so the result outlives the
    // vector. The type name has to fit Number, because an array of another element type would
    // convert each value as it copies.
    return val::global(type).new_(emscripten::typed_memory_view(numbers.size(), numbers.data()));
}

PickedDate pickedDate(const val& date) {
    // This test comes before any property is read, since reading one from null or undefined throws
    // in JavaScript. The empty PickedDate has year 0, the open side of the range.
    if (date.isNull() || date.isUndefined()) return {};
    return {date["year"].as<std::int32_t>(), date["month"].as<std::int32_t>(),
            date["day"].as<std::int32_t>()};
}

val dateValue(const PickedDate& date) {
    // The reverse of pickedDate: year 0 leaves as null and comes back as year 0.
    if (date.year == 0) return val::null();
    val value = val::object();
    value.set("year", date.year);
    value.set("month", date.month);
    value.set("day", date.day);
    return value;
}

// Only from and to may be null or left out; the other properties are converted without a test, so
// the page has to supply them with the types read here.
PageOptions readOptions(const val& value) {
    PageOptions options;
    options.from = pickedDate(value["from"]);
    options.to = pickedDate(value["to"]);
    options.account = value["account"].as<std::int32_t>();
    options.clearedOnly = value["clearedOnly"].as<bool>();
    options.reconciledOnly = value["reconciledOnly"].as<bool>();
    options.dayFirst = value["dayFirst"].as<bool>();
    options.twoDigitYear = value["twoDigitYear"].as<bool>();
    options.dateSeparator = value["dateSeparator"].as<std::string>();
    options.timeSeparator = value["timeSeparator"].as<std::string>();
    options.decimalSymbol = value["decimalSymbol"].as<std::string>();
    options.openingBalances = value["openingBalances"].as<bool>();
    options.utf8 = value["utf8"].as<bool>();
    options.csvHeader = value["csvHeader"].as<bool>();
    const val types = value["qifTypes"];
    const auto count = types["length"].as<std::size_t>();
    // An entry's place in the list is its QIF type position, so the page's order has to be kept.
    for (std::size_t i = 0; i < count; ++i)
        options.qifTypes.push_back(static_cast<QifAccountType>(types[i].as<std::int32_t>()));
    return options;
}

// Builds the same shape that readOptions reads, under the same property names, so the page can
// change this object and hand it back to previewRows or downloadFile. A choice added to one of the
// two functions belongs in the other as well.
val defaultOptions() {
    const PageOptions options = defaultPageOptions();
    val value = val::object();
    value.set("from", dateValue(options.from));
    value.set("to", dateValue(options.to));
    value.set("account", options.account);
    value.set("clearedOnly", options.clearedOnly);
    value.set("reconciledOnly", options.reconciledOnly);
    value.set("dayFirst", options.dayFirst);
    value.set("twoDigitYear", options.twoDigitYear);
    value.set("dateSeparator", options.dateSeparator);
    value.set("timeSeparator", options.timeSeparator);
    value.set("decimalSymbol", options.decimalSymbol);
    value.set("openingBalances", options.openingBalances);
    value.set("utf8", options.utf8);
    value.set("csvHeader", options.csvHeader);
    // The list can start empty because pageSettings fills up the positions that have no entry.
    value.set("qifTypes", val::array());
    return value;
}

// Loads into the shared backup, so the page calls this before it asks for rows, files or balances.
val openBackup(const std::string& folder, const std::string& folderShown, std::size_t previewRows) {
    const BackupFacts facts = openedBackup().open(folder, folderShown, previewRows);
    val value = val::object();
    value.set("loaded", facts.loaded);
    value.set("loadMessages", textArray(facts.loadMessages));
    value.set("listing", facts.listing);
    value.set("warnings", textArray(facts.warnings));
    value.set("damagedColumns", textArray(facts.damagedColumns));
    value.set("damagedLines", lineArray(facts.damagedLines));
    value.set("accounts", textArray(facts.accounts));
    return value;
}

val previewRows(const val& options, std::size_t rowLimit) {
    // The choices are read anew on each call; the page holds them, not the module.
    const RowPreview preview = openedBackup().preview(readOptions(options), rowLimit);
    val value = val::object();
    value.set("problems", textArray(preview.problems));
    value.set("columns", textArray(preview.columns));
    value.set("rows", lineArray(preview.rows));
    value.set("rowCount", preview.rowCount);
    return value;
}

val downloadFile(const val& options, const std::string& kind) {
    // A kind that matches none of the five names gives the CSV file, "csv" itself among them.
    const PageFile file = kind == "qif"         ? PageFile::Qif
                          : kind == "ofx"       ? PageFile::Ofx
                          : kind == "journal"   ? PageFile::Journal
                          : kind == "beancount" ? PageFile::Beancount
                          : kind == "damaged"   ? PageFile::Damaged
                                                : PageFile::Csv;
    const PageDownload download = openedBackup().download(readOptions(options), file);
    val value = val::object();
    value.set("problems", textArray(download.problems));
    // A new array copies the view: the module's memory is not the page's to keep.
    const auto* bytes = reinterpret_cast<const unsigned char*>(download.content.data());
    // The content leaves as bytes because a std::string would be decoded as UTF-8 on its way out,
    // and an export in Windows-1252 is not UTF-8. Viewing it as unsigned char gives values from 0
    // to 255: the byte E9 arrives as 233, not as -23.
    value.set("bytes", val::global("Uint8Array")
                           .new_(emscripten::typed_memory_view(download.content.size(), bytes)));
    value.set("records", download.records);
    return value;
}

// Each line's days and balances go over in one piece each; the tip asks for the
// texts of the one point it shows (dayText, unitsText).
val balanceLines() {
    val lines = val::array();
    for (const BalanceLine& line : openedBackup().balances()) {
        // The two lists run in parallel: entry i of days and entry i of balances belong to the
        // same point.
        std::vector<std::int32_t> days;
        std::vector<double> balances;
        days.reserve(line.points.size());
        balances.reserve(line.points.size());
        for (const BalancePoint& point : line.points) {
            days.push_back(point.day);
            // A double holds whole numbers exactly up to 2 to the power of 53, and the page gets
            // ordinary numbers that it can draw and pass back to unitsText.
            balances.push_back(static_cast<double>(point.units));
        }
        val value = val::object();
        value.set("account", cp1252ToUtf8(line.account));
        value.set("currency", cp1252ToUtf8(line.currency));
        value.set("twoPlaces", line.twoPlaces);
        value.set("days", numberArray("Int32Array", days));
        value.set("balances", numberArray("Float64Array", balances));
        lines.call<void>("push", value);
    }
    return lines;
}

std::string dayText(std::int32_t day) {
    return isoDate(day);
}

// Takes an entry of balances and the twoPlaces flag of the same line. The entry began as a whole
// number, so the cast back drops no fraction.
std::string unitsText(double units, bool twoPlaces) {
    return balanceText(static_cast<std::int64_t>(units), twoPlaces);
}

}  // namespace

// The quoted names are the ones the page calls, so renaming one here means changing the page too.
// The parameter types steer the conversion: a val passes through as it is, while a std::string
// arrives as UTF-8.
EMSCRIPTEN_BINDINGS(zynexport_page) {
    emscripten::function("defaultOptions", &defaultOptions);
    emscripten::function("openBackup", &openBackup);
    emscripten::function("previewRows", &previewRows);
    emscripten::function("downloadFile", &downloadFile);
    emscripten::function("balanceLines", &balanceLines);
    emscripten::function("dayText", &dayText);
    emscripten::function("unitsText", &unitsText);
}

}  // namespace zyn
