#include "options/option_grammar.h"

#include <cstdint>

#include "export/value_format.h"
#include "options/option_table.h"

namespace zyn {

namespace {

// The first character of an argument; an empty argument gives the empty text.
std::string firstCharacter(const std::string& argument) {
    return argument.substr(0, 1);
}

// What the options write while the tokens are read; the date texts wait for the end.
struct OptionState {
    OptionTargets& targets;
    std::string fromText;
    std::string toText;
};

// Sets the flag's target.
void setFlag(OptionId id, ExportSettings& settings) {
    switch (id) {
        case OptionId::ClearedOnly:
            settings.clearedOnly = true;
            break;
        case OptionId::ReconciledOnly:
            settings.reconciledOnly = true;
            break;
        default:
            break;  // the options file reads no other flag
    }
}

// Sets the option's target from its argument; false when the argument is not one of
// the option's values (nothing is set then).
bool setFromArgument(const OptionRow& row, const std::string& argument, OptionState& state) {
    if (row.argument == OptionArgument::Choice && !isOptionValue(row, argument)) return false;
    ExportSettings& settings = state.targets.settings;
    switch (row.id) {
        case OptionId::FromDate:
            state.fromText = argument;
            break;
        case OptionId::ToDate:
            state.toText = argument;
            break;
        case OptionId::Account:
            settings.accountName = argument;
            break;
        case OptionId::DecimalSymbol:
            settings.decimalSymbol = firstCharacter(argument);
            break;
        case OptionId::DateOrder:
            settings.monthFirst = argument == "month";
            break;
        case OptionId::YearDigits:
            settings.twoDigitYear = argument == "2";
            break;
        case OptionId::DateSeparator:
            settings.dateSeparator = firstCharacter(argument);
            break;
        case OptionId::TimeSeparator:
            settings.timeSeparator = firstCharacter(argument);
            break;
        case OptionId::CsvOutput:
            state.targets.csvOutputPath = argument;
            break;
        case OptionId::QifOutput:
            state.targets.qifOutputPath = argument;
            break;
        case OptionId::BackupFolder:
            state.targets.backupFolder = argument;
            break;
        default:
            break;  // the options file reads no other option with an argument
    }
    return true;
}

// The row of an option the options file reads; null for any other token.
const OptionRow* languageOption(std::string_view token) {
    const OptionRow* row = findOption(token);
    return row != nullptr && row->optionsFile ? row : nullptr;
}

}  // namespace

bool optionTakesArgument(std::string_view token) {
    const OptionRow* row = languageOption(token);
    return row != nullptr && row->argument != OptionArgument::None;
}

std::vector<PassedOverOption> applyOptionTokens(const std::vector<std::string>& tokens,
                                                OptionTargets targets) {
    using Reason = PassedOverOption::Reason;
    std::vector<PassedOverOption> passedOver;
    OptionState state{targets, {}, {}};

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& option = tokens[i];
        const OptionRow* row = languageOption(option);
        if (row == nullptr) {
            passedOver.push_back({Reason::UnknownToken, option, {}});
            continue;
        }
        if (row->argument == OptionArgument::None) {
            setFlag(row->id, targets.settings);
            continue;
        }
        if (i + 1 == tokens.size()) {
            passedOver.push_back({Reason::MissingArgument, option, {}});
            continue;
        }
        const std::string& argument = tokens[++i];
        if (!setFromArgument(*row, argument, state))
            passedOver.push_back({Reason::IgnoredValue, option, argument});
    }

    // The dates are read last so that -d counts wherever it stands.
    ExportSettings& settings = targets.settings;
    auto convertDate = [&](const std::string& text, const char* option, std::uint32_t& date) {
        if (text.empty()) {
            return;
        }
        std::int32_t day = parseOptionDate(text, settings.monthFirst);
        date = static_cast<std::uint32_t>(day);
        if (day == 0) {
            passedOver.push_back({Reason::InvalidDate, option, text});
        }
    };
    convertDate(state.fromText, "-from", settings.fromDate);
    convertDate(state.toText, "-to", settings.toDate);
    return passedOver;
}

}  // namespace zyn
