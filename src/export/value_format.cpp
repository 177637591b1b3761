#include "export/value_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "export/float_text.h"

namespace zyn {

namespace {

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

// The signed value zero-padded to at least two characters; the sign counts as one.
void appendTwoDigits(std::string& out, std::int32_t value) {
    if (value >= 0 && value < 10) out.push_back('0');
    appendInteger(out, value);
}

std::string_view effectiveDecimalSymbol(std::string_view decimalSymbol) {
    return decimalSymbol.empty() ? std::string_view(".") : decimalSymbol;
}

// Text for values no integer can hold: NaN has no sign, infinities keep theirs.
std::string_view nonFiniteText(double value) {
    if (std::isnan(value)) return "nan";
    return value < 0 ? "-inf" : "inf";
}

// atoi on one slice: leading white space, an optional sign, digits up to the first
// non-digit. The slices are at most four characters, so nothing overflows.
std::int32_t readSliceNumber(std::string_view slice) {
    std::size_t pos = 0;
    while (pos < slice.size() && (slice[pos] == ' ' || (slice[pos] >= '\t' && slice[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < slice.size() && (slice[pos] == '+' || slice[pos] == '-')) {
        negative = slice[pos] == '-';
        ++pos;
    }
    std::int32_t value = 0;
    while (pos < slice.size() && slice[pos] >= '0' && slice[pos] <= '9') {
        value = value * 10 + (slice[pos] - '0');
        ++pos;
    }
    return negative ? -value : value;
}

}  // namespace

std::int32_t parseOptionDate(std::string_view text, bool monthFirst) {
    if (text.size() != 10) return 0;
    // The first two numbers are kept in a byte each, as the dates of the records are.
    const auto first = static_cast<std::int8_t>(readSliceNumber(text.substr(0, 2)));
    const auto second = static_cast<std::int8_t>(readSliceNumber(text.substr(3, 2)));
    const std::int32_t year = readSliceNumber(text.substr(6, 4));
    return monthFirst ? dayNumber(first, second, year) : dayNumber(second, first, year);
}

void appendDate(std::string& out, std::int8_t month, std::int8_t day, std::int32_t year,
                bool monthFirst, std::string_view separator, bool twoDigitYear) {
    appendTwoDigits(out, monthFirst ? month : day);
    out.append(separator);
    appendTwoDigits(out, monthFirst ? day : month);
    out.append(separator);
    if (twoDigitYear) {
        // The last two digits of every year, also of years outside 1000 to 9999.
        const std::int32_t lastTwo = ((year % 100) + 100) % 100;
        appendTwoDigits(out, lastTwo);
    } else {
        appendInteger(out, year);
    }
}

void appendTime(std::string& out, std::int8_t hour, std::int8_t minute,
                std::string_view separator) {
    appendTwoDigits(out, hour);
    out.append(separator);
    appendTwoDigits(out, minute);
}

namespace {

// The value rounded half away from zero to the currency's places, in whole units and
// hundredths (or whole units alone).
struct RoundedAmount {
    bool inRange = false;  // false beyond 64 bits: such a value is a whole number already
    bool negative = false;
    std::uint64_t whole = 0;
    std::int32_t fraction = 0;
};

RoundedAmount roundAmount(double value, bool twoPlaces) {
    const std::int64_t scale = twoPlaces ? 100 : 1;
    // Half away from zero on the scaled value.
    double m = twoPlaces ? value * 100 : value;
    m = m < 0 ? std::ceil(m - 0.5) : std::floor(m + 0.5);
    if (twoPlaces) m = m * 0.01;

    RoundedAmount rounded;
    constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63
    if (!(std::fabs(m) < kInt64Limit)) return rounded;
    std::int64_t integerPart = static_cast<std::int64_t>(m);
    std::int64_t fraction = static_cast<std::int64_t>(
        std::fabs(m - static_cast<double>(integerPart)) * static_cast<double>(scale) + 0.5);
    if (fraction >= scale) {
        // A floating-point residue carried into the integer part.
        fraction -= scale;
        integerPart += integerPart >= 0 ? 1 : -1;
    }
    rounded.inRange = true;
    rounded.negative = m < 0;
    rounded.whole = integerPart < 0 ? 0 - static_cast<std::uint64_t>(integerPart)
                                    : static_cast<std::uint64_t>(integerPart);
    rounded.fraction = static_cast<std::int32_t>(fraction);
    return rounded;
}

}  // namespace

void appendAmount(std::string& out, double value, const Currency& currency,
                  std::string_view decimalSymbol) {
    if (!std::isfinite(value)) {
        out.append(nonFiniteText(value));
        return;
    }
    const bool twoPlaces = currency.hasDecimals != 0;
    const RoundedAmount rounded = roundAmount(value, twoPlaces);
    if (rounded.inRange) {
        if (rounded.negative) out.push_back('-');
        appendInteger(out, rounded.whole);
    } else {
        // Out of 64-bit range the value is a whole number (doubles above 2^53 are), so
        // rounding has nothing to do: write its exact digits with a zero fraction.
        appendFixedDouble(out, value, 0);
    }
    if (twoPlaces) {
        out.append(effectiveDecimalSymbol(decimalSymbol));
        appendTwoDigits(out, rounded.fraction);
    }
}

std::optional<WrittenAmount> writtenAmount(double value, const Currency& currency) {
    if (!std::isfinite(value)) return std::nullopt;
    const bool twoPlaces = currency.hasDecimals != 0;
    const RoundedAmount rounded = roundAmount(value, twoPlaces);
    // Sums of up to 2^16 amounts must stay within 64 bits.
    constexpr std::uint64_t kLargest = std::uint64_t{1} << 44;
    if (!rounded.inRange || rounded.whole >= kLargest) return std::nullopt;
    const auto units = static_cast<std::int64_t>(rounded.whole * (twoPlaces ? 100u : 1u) +
                                                 static_cast<std::uint64_t>(rounded.fraction));
    return WrittenAmount{rounded.negative ? -units : units, twoPlaces};
}

void appendWrittenAmount(std::string& out, const WrittenAmount& amount) {
    if (amount.units < 0) out.push_back('-');
    const std::uint64_t magnitude = amount.units < 0 ? 0 - static_cast<std::uint64_t>(amount.units)
                                                     : static_cast<std::uint64_t>(amount.units);
    if (!amount.twoPlaces) {
        appendInteger(out, magnitude);
        return;
    }
    appendInteger(out, magnitude / 100);
    out.push_back('.');
    appendTwoDigits(out, static_cast<std::int32_t>(magnitude % 100));
}

void appendRate(std::string& out, double value, std::string_view decimalSymbol) {
    if (!std::isfinite(value)) {
        out.append(nonFiniteText(value));
        return;
    }
    const std::size_t start = out.size();
    appendGeneralDouble(out, value, 6);

    // The exponent always has at least three digits.
    const std::size_t e = out.find('e', start);
    if (e != std::string::npos) {
        const std::size_t digitsStart = e + 2;  // after "e" and the sign
        const std::size_t digitCount = out.size() - digitsStart;
        if (digitCount < 3) out.insert(digitsStart, 3 - digitCount, '0');
    }

    const std::string_view symbol = effectiveDecimalSymbol(decimalSymbol);
    if (symbol != ".") {
        for (std::size_t i = start; i < out.size(); ++i)
            if (out[i] == '.') out[i] = symbol.front();
    }
}

std::string formatDate(std::int8_t month, std::int8_t day, std::int32_t year, bool monthFirst,
                       std::string_view separator, bool twoDigitYear) {
    std::string out;
    appendDate(out, month, day, year, monthFirst, separator, twoDigitYear);
    return out;
}

std::string formatAmount(double value, const Currency& currency, std::string_view decimalSymbol) {
    std::string out;
    appendAmount(out, value, currency, decimalSymbol);
    return out;
}

std::string formatRate(double value, std::string_view decimalSymbol) {
    std::string out;
    appendRate(out, value, decimalSymbol);
    return out;
}

}  // namespace zyn
