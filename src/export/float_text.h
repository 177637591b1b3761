#pragma once

// The one home of floating-point text: every double the program writes as text goes
// through these, so that each build writes the same bytes. The digits are those of
// the C library's printf in the "C" locale, rounded exactly.

#include <string>

namespace zyn {

// As printf's "%.*f": `decimals` digits after a '.'.
void appendFixedDouble(std::string& out, double value, int decimals);

// As printf's "%.*g": at most `precision` significant digits, trailing zeros dropped,
// an exponent of at least two digits where one is used.
void appendGeneralDouble(std::string& out, double value, int precision);

// The fewest digits that read back as the same value, in plain or exponent form,
// whichever is shorter (plain on a tie): "0.1", "100", "1e+22", "-nan", "inf".
void appendShortestDouble(std::string& out, double value);

}  // namespace zyn
