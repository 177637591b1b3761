/*
 * Re-encodes Windows-1252 text as UTF-8 and replaces the texts of both databases with the result.
 * The work is done in cp1252ToUtf8, which picks a code point for each byte and has appendUtf8
 * write it; names are swapped whole, while a currency code must be fitted back into its fixed
 * array. Convert a pair of databases only once: a second run would take the UTF-8 bytes for
 * Windows-1252 characters and encode them again.
 */
#include "export/cp1252_to_utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zyn {

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the upper half equals Latin-1.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Covers code points up to 0xFFFF; the table's largest is 0x2122. The euro sign, 0x20AC, becomes
// the three bytes 0xE2 0x82 0xAC.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

void convert(std::string& text) {
    text = cp1252ToUtf8(text);
}

void convertCode(std::array<char, 8>& code) {
    Currency holder;
    holder.code = code;
    std::string converted = cp1252ToUtf8(holder.codeText());
    std::size_t length = converted.size();
    if (length > code.size()) {
        // Six letters and a euro sign make 9 bytes: positions 8 and 7 hold continuation bytes, so
        // the length falls to 6 and the sign is dropped whole.
        length = code.size();
        // Back up to the first byte of the character that would be cut.
        while (length > 0 && (static_cast<unsigned char>(converted[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    // Zeroing comes first so that no byte of the old code stays behind a shorter text.
    code.fill('\0');
    converted.copy(code.data(), length);
}

}  // namespace

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the range test
        // without this cast.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80 && byte < 0xA0) {
            appendUtf8(out, kHighControls[byte - 0x80u]);
        } else {
            appendUtf8(out, byte);
        }
    }
    return out;
}

void convertDatabasesToUtf8(ListDatabase& listDb, TransactionDatabase& transDb) {
    for (Account& account : listDb.accounts) {
        convert(account.name);
        convert(account.extraText);
    }
    for (NameEntry& entry : listDb.nameEntries) {
        convert(entry.name);
    }
    for (Currency& currency : listDb.currencies) {
        convertCode(currency.code);
    }
    for (Category& category : listDb.categories) {
        convert(category.name);
    }
    convert(listDb.unfiledAccountName);
    // A text of plain ASCII reads the same in both; only the others are made anew.
    transDb.rewriteTexts([](std::string_view text) -> std::optional<std::string> {
        if (std::none_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; }))
            return std::nullopt;
        return cp1252ToUtf8(text);
    });
}

}  // namespace zyn
