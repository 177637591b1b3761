/*
 * Turns raw bytes into option tokens and reports the first broken rule as text. runOptionInput
 * splits the bytes, checks the whitespace inside the tokens, applies them to an OptionValues and
 * builds the usage text just to exercise it. The values then go to checkOptionsFile, which writes
 * them as options file text, reads that into fresh values through applyText and compares both.
 * Values that the options file cannot carry unchanged are passed over, not reported.
 */
#include "option_input.h"

#include <sstream>
#include <string_view>
#include <vector>

#include "export/export_settings.h"
#include "options/option_grammar.h"
#include "options/option_tokens.h"
#include "options/options_file_text.h"
#include "ui/usage_text.h"

namespace zyn::fuzz {
namespace {

// The storage that applyOptionTokens fills: callers hand it these four members in this order and
// read the results from them afterwards.
struct OptionValues {
    ExportSettings settings;
    std::string csvOutputPath;
    std::string qifOutputPath;
    std::string backupFolder;
};

// Starts from default values, so what the text does not set keeps its default; the second
// comparison in checkOptionsFile relies on that. The options passed over are not looked at.
OptionValues applyText(const std::string& text) {
    std::istringstream input(text);
    OptionValues values;
    applyOptionTokens(readOptionTokens(input), {values.settings, values.csvOutputPath,
                                                values.qifOutputPath, values.backupFolder});
    return values;
}

bool isOtherWhitespace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Words are rejoined with single blanks, so no token holds other whitespace or a run
// of blanks.
std::string checkTokens(const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens) {
        for (std::size_t i = 0; i < token.size(); ++i) {
            // The test i > 0 keeps token[i - 1] in range. "a b" passes, while "a", two blanks and
            // "b" fail at i = 2.
            if (isOtherWhitespace(token[i]) || (token[i] == ' ' && i > 0 && token[i - 1] == ' ')) {
                return "a token holds whitespace other than single blanks";
            }
        }
    }
    return {};
}

// A symbol the options file carries unchanged: empty or one character, other than the
// whitespace that a quoted argument turns into a blank.
bool isPlainSymbol(std::string_view symbol) {
    return symbol.empty() || (symbol.size() == 1 && !isOtherWhitespace(symbol[0]));
}

// A folder the options file carries unchanged: no quotes, no whitespace but single
// blanks.
bool isPlainFolder(std::string_view folder) {
    for (std::size_t i = 0; i < folder.size(); ++i) {
        const char c = folder[i];
        if (c == '"' || isOtherWhitespace(c) || (c == ' ' && i > 0 && folder[i - 1] == ' ')) {
            return false;
        }
    }
    return true;
}

// The persistent settings read back from the options file are the ones written.
std::string checkOptionsFile(const OptionValues& values) {
    const ExportSettings& written = values.settings;
    // An empty result means no problem, so input with, say, a decimal symbol of two characters
    // ends here without a finding.
    if (!isPlainSymbol(written.decimalSymbol) || !isPlainSymbol(written.dateSeparator) ||
        !isPlainSymbol(written.timeSeparator) || !isPlainFolder(values.backupFolder)) {
        return {};
    }
    const OptionValues read = applyText(optionsFileText(written, values.backupFolder));
    const ExportSettings& back = read.settings;
    if (back.clearedOnly != written.clearedOnly || back.reconciledOnly != written.reconciledOnly ||
        back.decimalSymbol != written.decimalSymbol || back.monthFirst != written.monthFirst ||
        back.twoDigitYear != written.twoDigitYear || back.dateSeparator != written.dateSeparator ||
        back.timeSeparator != written.timeSeparator || read.backupFolder != values.backupFolder) {
        return "the options file did not read back as written";
    }
    // The input may have set an account name, dates or output paths, but the file must not carry
    // them. Any that came through would differ from the defaults here.
    const ExportSettings defaults;
    if (back.accountName != defaults.accountName || back.fromDate != defaults.fromDate ||
        back.toDate != defaults.toDate || !read.csvOutputPath.empty() ||
        !read.qifOutputPath.empty()) {
        return "the options file set a setting it does not hold";
    }
    return {};
}

}  // namespace

std::string runOptionInput(const std::uint8_t* data, std::size_t size) {
    // The size is passed along, so a zero byte in the data does not end the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream input(text);
    const std::vector<std::string> tokens = readOptionTokens(input);
    if (std::string problem = checkTokens(tokens); !problem.empty()) return problem;

    OptionValues values;
    applyOptionTokens(
        tokens, {values.settings, values.csvOutputPath, values.qifOutputPath, values.backupFolder});
    // front() on an empty vector is undefined, hence the empty view when the input held no token.
    buildUsageText(tokens.empty() ? std::string_view{} : std::string_view{tokens.front()});
    return checkOptionsFile(values);
}

}  // namespace zyn::fuzz
