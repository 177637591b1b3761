/*
 * Builds the message for an account name that matched nothing. The backup's names and the unfiled
 * label are first brought into the form shown to the user; that one list then serves both for the
 * names told and for the near matches. A single decision, hintUtf8, governs how the names are
 * converted and whether the --utf8 hint appears, so the two agree.
 */
#include "cli/account_names.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "export/cp1252_to_utf8.h"
#include "export/export_settings.h"
#include "export/quoted.h"

namespace zyn {

namespace {

// Folds A to Z alone, whatever the locale; bytes beyond ASCII must be identical. The sizes are
// compared first because std::equal reads as many characters from b as a has.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Each text once, in order, joined with the separator.
std::string joinedOnce(const std::vector<std::string>& texts, std::string_view separator) {
    std::vector<std::string> seen;
    std::string joined;
    for (const std::string& text : texts) {
        if (std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
        // Asks seen, not joined, so that an empty first text still gets its separator: "" and "x"
        // give ", x".
        if (!seen.empty()) joined += separator;
        joined += text;
        seen.push_back(text);
    }
    return joined;
}

// Whether the text is well-formed UTF-8 holding at least one character beyond ASCII.
bool isUtf8BeyondAscii(std::string_view text) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            // Bytes 0x80 to 0xBF can only continue a character, and 0xC0 and 0xC1 could only begin
            // an overlong form.
            return false;
        }
        // A character cut off by the end of the text; without this test the loop below would read
        // past it.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and 3 * 64 + 0x29
            // gives 0xE9.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        beyondAscii = beyondAscii || length > 1;
        i += length;
    }
    return beyondAscii;
}

}  // namespace

std::string unknownAccountMessage(std::string_view option, std::string_view name,
                                  const ListDatabase& listDb, bool textsInCp1252) {
    // A name in plain ASCII has the same bytes in both encodings, so --utf8 would not help it.
    const bool hintUtf8 = textsInCp1252 && isUtf8BeyondAscii(name);
    const auto shown = [&](std::string_view text) {
        return quoted(hintUtf8 ? cp1252ToUtf8(text) : std::string(text));
    };
    std::vector<std::string> names;
    for (const Account& account : listDb.accounts) names.push_back(shown(account.name));
    names.push_back(shown(unfiledAccountLabel(listDb)));

    std::vector<std::string> nearNames;
    for (const std::string& candidate : names) {
        // The candidates are already quoted, so the name is quoted too before comparing. Equal
        // names pass as well: a UTF-8 name that matches an account once converted is suggested
        // along with the --utf8 hint.
        if (equalIgnoringCase(candidate, quoted(name))) nearNames.push_back(candidate);
    }

    // The question, when there is one, ends the message.
    std::string message = std::string(option) + ": no account is named " + quoted(name) +
                          "; the accounts are " + joinedOnce(names, ", ");
    if (hintUtf8) message += "; to give names in UTF-8, add --utf8";
    if (!nearNames.empty()) message += "; did you mean " + joinedOnce(nearNames, " or ") + "?";
    return message;
}

}  // namespace zyn
