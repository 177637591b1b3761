/*
 * Appends doubles as text to a caller's string, after whatever it already holds. The fixed and
 * general forms share one printf helper. The shortest form deals with sign, NaN and infinity
 * first, then splits the magnitude into digits and exponent, lays these out both ways and keeps
 * the shorter text.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "export/float_text.h"

// The WebAssembly build's C++ library has no floating-point std::to_chars. Its C
// library's printf rounds exactly, as to_chars does, so the plain and general forms
// are printf's own; the shortest form tries ever more digits until they read back.

namespace zyn {

namespace {

constexpr std::size_t kRoom = 400;

void appendPrinted(std::string& out, const char* format, int precision, double value) {
    char digits[kRoom];
    const int length = std::snprintf(digits, sizeof digits, format, precision, value);
    // A negative length is snprintf's failure; nothing is appended then.
    if (length > 0) out.append(digits, static_cast<std::size_t>(length));
}

// The significant digits and the decimal exponent of the first one: 1234.5 gives
// "12345" and 3.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal shortestDecimal(double magnitude) {
    char text[kRoom];
    // Seventeen significant digits tell any two doubles apart, so the search ends there at the
    // latest; 0.1 already reads back from "1e-01".
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, magnitude);
        if (std::strtod(text, nullptr) == magnitude || precision == 17) break;
    }
    Decimal decimal;
    const std::string_view printed(text);
    // The value must be finite: the text of NaN or infinity has no exponent to find.
    const std::size_t e = printed.find('e');
    for (const char c : printed.substr(0, e)) {
        if (c != '.') decimal.digits.push_back(c);
    }
    decimal.exponent = std::atoi(text + e + 1);
    return decimal;
}

std::string plainForm(const Decimal& decimal) {
    const auto count = static_cast<int>(decimal.digits.size());
    // 0.05 is "5" with exponent -2: one zero goes between the point and the digits.
    if (decimal.exponent < 0) {
        return "0." + std::string(static_cast<std::size_t>(-decimal.exponent - 1), '0') +
               decimal.digits;
    }
    // 100 is "1" with exponent 2: two zeros fill the places up to the point.
    if (decimal.exponent >= count - 1) {
        return decimal.digits +
               std::string(static_cast<std::size_t>(decimal.exponent - (count - 1)), '0');
    }
    const auto point = static_cast<std::size_t>(decimal.exponent + 1);
    return decimal.digits.substr(0, point) + "." + decimal.digits.substr(point);
}

std::string exponentForm(const Decimal& decimal) {
    std::string text = decimal.digits.substr(0, 1);
    if (decimal.digits.size() > 1) text += "." + decimal.digits.substr(1);
    const int exponent = decimal.exponent < 0 ? -decimal.exponent : decimal.exponent;
    text += decimal.exponent < 0 ? "e-" : "e+";
    if (exponent < 10) text.push_back('0');
    text += std::to_string(exponent);
    return text;
}

}  // namespace

void appendFixedDouble(std::string& out, double value, int decimals) {
    appendPrinted(out, "%.*f", decimals, value);
}

void appendGeneralDouble(std::string& out, double value, int precision) {
    appendPrinted(out, "%.*g", precision, value);
}

void appendShortestDouble(std::string& out, double value) {
    // signbit also catches -0.0 and a negative NaN, which a comparison with zero would miss.
    if (std::signbit(value)) out.push_back('-');
    if (std::isnan(value)) {
        out.append("nan");
        return;
    }
    if (std::isinf(value)) {
        out.append("inf");
        return;
    }
    const Decimal decimal = shortestDecimal(std::fabs(value));
    const std::string plain = plainForm(decimal);
    const std::string exponent = exponentForm(decimal);
    // 10000 ties with 1e+04 and stays plain; 100000 becomes 1e+05.
    out.append(exponent.size() < plain.size() ? exponent : plain);
}

}  // namespace zyn
