#include "options/options_file_text.h"

#include <algorithm>
#include <string_view>

#include "options/option_tokens.h"

namespace zyn {

namespace {

// A symbol as the argument of its option line. An empty symbol, a blank or a double
// quote would not read back as one token (the option would take the next line's
// option as its argument), so those are written between double quotes.
std::string symbolArgument(const std::string& symbol) {
    const bool plain = !symbol.empty() && symbol.front() != '"' &&
                       std::none_of(symbol.begin(), symbol.end(), isOptionBlank);
    return plain ? symbol : "\"" + symbol + "\"";
}

}  // namespace

std::string optionsFileText(const ExportSettings& settings, const std::string& backupFolder) {
    constexpr std::string_view kLineEnd = "\r\n";
    std::string text;
    auto line = [&](std::string_view start, std::string_view value) {
        text += start;
        text += value;
        text += kLineEnd;
    };
    if (settings.clearedOnly) {
        line("-c", "");
    }
    if (settings.reconciledOnly) {
        line("-r", "");
    }
    line("-D ", symbolArgument(settings.decimalSymbol));
    line("-d ", settings.monthFirst ? "month" : "day");
    line("-y ", settings.twoDigitYear ? "2" : "4");
    line("-s ", symbolArgument(settings.dateSeparator));
    line("-h ", symbolArgument(settings.timeSeparator));
    if (backupFolder.find(' ') != std::string::npos) {
        line("-l \"", backupFolder + "\"");
    } else {
        line("-l ", backupFolder);
    }
    return text;
}

}  // namespace zyn
