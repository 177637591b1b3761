#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/calendar.h"
#include "db/list_database.h"

namespace zyn {

// A 10-character date text of an option, read month first or day first.
std::int32_t parseOptionDate(std::string_view text, bool monthFirst);

std::string formatDate(std::int8_t month, std::int8_t day, std::int32_t year, bool monthFirst,
                       std::string_view separator, bool twoDigitYear);
std::string formatAmount(double value, const Currency& currency, std::string_view decimalSymbol);
std::string formatRate(double value, std::string_view decimalSymbol);

// The same texts appended to out, for callers that reuse one string's room.
void appendDate(std::string& out, std::int8_t month, std::int8_t day, std::int32_t year,
                bool monthFirst, std::string_view separator, bool twoDigitYear);
void appendTime(std::string& out, std::int8_t hour, std::int8_t minute, std::string_view separator);
void appendAmount(std::string& out, double value, const Currency& currency,
                  std::string_view decimalSymbol);
void appendRate(std::string& out, double value, std::string_view decimalSymbol);

// An amount as written: a whole number of the currency's smallest units (hundredths,
// or whole units for a currency without decimals), so that sums of written amounts
// are exact.
struct WrittenAmount {
    std::int64_t units = 0;
    bool twoPlaces = true;
};
// The amount appendAmount writes for the value, as units; nothing for a value that is
// not a number or too large to be summed.
std::optional<WrittenAmount> writtenAmount(double value, const Currency& currency);
// The units written with "." before the hundredths.
void appendWrittenAmount(std::string& out, const WrittenAmount& amount);

}  // namespace zyn
