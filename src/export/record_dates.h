#pragma once

// A record's date and time as the date functions take them.

#include <cstdint>
#include <string>

#include "db/transaction_database.h"
#include "export/export_settings.h"

namespace zyn {

// The handheld stores a month byte, a day byte and a 16-bit year; all three are read
// as signed numbers, so an odd stored value is written as it reads ("-1" for 255).
struct RecordDate {
    std::int8_t month = 0;
    std::int8_t day = 0;
    std::int32_t year = 0;
};

struct RecordTime {
    std::int8_t hour = 0;
    std::int8_t minute = 0;
};

RecordDate transactionDate(const Transaction& transaction);
RecordTime transactionTime(const Transaction& transaction);
// The date the settings give the opening balances (the year is already a full number).
RecordDate settingsOpeningBalanceDate(const ExportSettings& settings);

// Day 1 is 1 January 1904; 0 means no valid date.
std::int32_t dayNumber(const RecordDate& date);

// The export's selection of transactions: a valid date within the settings' range
// (both bounds inclusive), cleared or reconciled when the settings ask for it.
bool passesDateAndFlagFilters(const ExportSettings& settings, const Transaction& transaction);

// The date in the settings' format: order, separator and year length.
void appendDate(std::string& out, const RecordDate& date, const ExportSettings& settings);
std::string formatDate(const RecordDate& date, const ExportSettings& settings);
// The time with the settings' separator.
void appendTime(std::string& out, const RecordTime& time, const ExportSettings& settings);

}  // namespace zyn
