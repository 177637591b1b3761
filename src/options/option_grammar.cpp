#include "options/option_grammar.h"

#include <cstdint>

#include "export/value_format.h"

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

// Sets the option's target from its argument; false when the argument is not one of
// the option's listed values (nothing is set then).
using ArgumentSetter = bool (*)(OptionState& state, const std::string& argument);

struct ArgumentOption {
    std::string_view name;
    ArgumentSetter set;
};

struct FlagOption {
    std::string_view name;
    bool ExportSettings::*flag;
};

constexpr FlagOption kFlagOptions[] = {
    {"-c", &ExportSettings::clearedOnly},
    {"-r", &ExportSettings::reconciledOnly},
};

constexpr ArgumentOption kArgumentOptions[] = {
    {"-from",
     [](OptionState& state, const std::string& argument) {
         state.fromText = argument;
         return true;
     }},
    {"-to",
     [](OptionState& state, const std::string& argument) {
         state.toText = argument;
         return true;
     }},
    {"-a",
     [](OptionState& state, const std::string& argument) {
         state.targets.settings.accountName = argument;
         return true;
     }},
    {"-D",
     [](OptionState& state, const std::string& argument) {
         state.targets.settings.decimalSymbol = firstCharacter(argument);
         return true;
     }},
    {"-d",
     [](OptionState& state, const std::string& argument) {
         if (argument != "day" && argument != "month") return false;
         state.targets.settings.monthFirst = argument == "month";
         return true;
     }},
    {"-y",
     [](OptionState& state, const std::string& argument) {
         if (argument != "2" && argument != "4") return false;
         state.targets.settings.twoDigitYear = argument == "2";
         return true;
     }},
    {"-s",
     [](OptionState& state, const std::string& argument) {
         state.targets.settings.dateSeparator = firstCharacter(argument);
         return true;
     }},
    {"-h",
     [](OptionState& state, const std::string& argument) {
         state.targets.settings.timeSeparator = firstCharacter(argument);
         return true;
     }},
    {"-o",
     [](OptionState& state, const std::string& argument) {
         state.targets.csvOutputPath = argument;
         return true;
     }},
    {"-q",
     [](OptionState& state, const std::string& argument) {
         state.targets.qifOutputPath = argument;
         return true;
     }},
    {"-l",
     [](OptionState& state, const std::string& argument) {
         state.targets.backupFolder = argument;
         return true;
     }},
};

template <typename Option, std::size_t count>
const Option* findOption(const Option (&options)[count], std::string_view name) {
    for (const Option& option : options)
        if (option.name == name) return &option;
    return nullptr;
}

}  // namespace

bool optionTakesArgument(std::string_view token) {
    return findOption(kArgumentOptions, token) != nullptr;
}

std::vector<PassedOverOption> applyOptionTokens(const std::vector<std::string>& tokens,
                                                OptionTargets targets) {
    using Reason = PassedOverOption::Reason;
    std::vector<PassedOverOption> passedOver;
    OptionState state{targets, {}, {}};

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& option = tokens[i];
        if (const FlagOption* flag = findOption(kFlagOptions, option)) {
            targets.settings.*(flag->flag) = true;
            continue;
        }
        const ArgumentOption* valued = findOption(kArgumentOptions, option);
        if (valued == nullptr) {
            passedOver.push_back({Reason::UnknownToken, option, {}});
            continue;
        }
        if (i + 1 == tokens.size()) {
            passedOver.push_back({Reason::MissingArgument, option, {}});
            continue;
        }
        const std::string& argument = tokens[++i];
        if (!valued->set(state, argument))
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
