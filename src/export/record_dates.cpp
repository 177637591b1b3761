/*
 * Bridges stored transactions and export settings to the plain date and time functions. Month, day
 * and year are first read as signed numbers into a RecordDate, and that one form then feeds the
 * day count, the written date and the selection of transactions. The settings' opening balance
 * date takes the same path.
 */
#include "export/record_dates.h"

#include "export/value_format.h"

namespace zyn {

// The year is narrowed to 16 bits before it widens into the 32-bit field, so 65535 becomes -1.
RecordDate transactionDate(const Transaction& transaction) {
    return {static_cast<std::int8_t>(transaction.month), static_cast<std::int8_t>(transaction.day),
            static_cast<std::int16_t>(transaction.year)};
}

RecordTime transactionTime(const Transaction& transaction) {
    return {static_cast<std::int8_t>(transaction.hour),
            static_cast<std::int8_t>(transaction.minute)};
}

RecordDate settingsOpeningBalanceDate(const ExportSettings& settings) {
    return {static_cast<std::int8_t>(settings.openingBalanceMonth),
            static_cast<std::int8_t>(settings.openingBalanceDay), settings.openingBalanceYear};
}

std::int32_t dayNumber(const RecordDate& date) {
    return dayNumber(date.month, date.day, date.year);
}

void appendDate(std::string& out, const RecordDate& date, const ExportSettings& settings) {
    appendDate(out, date.month, date.day, date.year, settings.monthFirst, settings.dateSeparator,
               settings.twoDigitYear);
}

std::string formatDate(const RecordDate& date, const ExportSettings& settings) {
    std::string out;
    appendDate(out, date, settings);
    return out;
}

void appendTime(std::string& out, const RecordTime& time, const ExportSettings& settings) {
    appendTime(out, time.hour, time.minute, settings.timeSeparator);
}

bool passesDateAndFlagFilters(const ExportSettings& settings, const Transaction& transaction) {
    const std::int32_t day = dayNumber(transactionDate(transaction));
    // Day 0 is refused before the range is looked at, so a record without a valid date is left out
    // even when the range is open.
    if (day == 0) return false;
    // Compared unsigned, so both bounds are inclusive and the default range is open.
    const auto unsignedDay = static_cast<std::uint32_t>(day);
    if (unsignedDay < settings.fromDate || unsignedDay > settings.toDate) return false;
    // With both settings on, a transaction must be cleared and reconciled to pass.
    if (settings.clearedOnly && transaction.isCleared == 0) return false;
    if (settings.reconciledOnly && transaction.isReconciled == 0) return false;
    return true;
}

}  // namespace zyn
