#include "export/float_text.h"

#include <array>
#include <charconv>

namespace zyn {

namespace {

// Room for every double written plainly: 309 digits before the point, a sign, the
// point and the decimals asked for (at most a few dozen).
constexpr std::size_t kRoom = 400;

}  // namespace

void appendFixedDouble(std::string& out, double value, int decimals) {
    std::array<char, kRoom> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed, decimals);
    out.append(digits.data(), result.ptr);
}

void appendGeneralDouble(std::string& out, double value, int precision) {
    std::array<char, kRoom> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::general, precision);
    out.append(digits.data(), result.ptr);
}

void appendShortestDouble(std::string& out, double value) {
    std::array<char, kRoom> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

}  // namespace zyn
