/*
 * Turns option text into settings, and settings back into option text. readOptionTokens cuts a
 * stream into tokens; applyOptionTokens walks them once, looks each one up in two constant tables
 * and writes to the caller's variables through the references in OptionTargets. Date texts are the
 * exception: they are parked in OptionState and converted after the loop. In the other direction
 * optionsFileText produces lines for the same tokenizer, so its quoting has to agree with
 * readOptionTokens, and writeOptionsFile stores them. No state outlives a call.
 */
#include "ui/option_language.h"

#include <cstdint>
#include <fstream>
#include <optional>

#include "export/value_format.h"

namespace zyn {

namespace {

// Takes an int because readWord passes the stream buffer's int_type. The set is fixed and does not
// depend on the locale; the symbolArgument blanks must stay the same six.
bool isOptionSpace(int ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The next whitespace-separated word, or nothing when the input holds no more.
std::optional<std::string> readWord(std::istream& input) {
    // Works on the stream buffer directly, so the stream's own state flags are neither consulted
    // nor set; the end of input shows only as the missing word.
    std::streambuf* buffer = input.rdbuf();
    if (buffer == nullptr) {
        return std::nullopt;
    }
    using Traits = std::char_traits<char>;
    Traits::int_type ch = buffer->sgetc();
    while (!Traits::eq_int_type(ch, Traits::eof()) && isOptionSpace(ch)) {
        ch = buffer->snextc();
    }
    // Input holding only blanks ends here, so a returned word has at least one character.
    if (Traits::eq_int_type(ch, Traits::eof())) {
        return std::nullopt;
    }
    std::string word;
    // The blank that ends the word stays unread; the next call skips it.
    while (!Traits::eq_int_type(ch, Traits::eof()) && !isOptionSpace(ch)) {
        word.push_back(Traits::to_char_type(ch));
        ch = buffer->snextc();
    }
    return word;
}

bool endsWithQuote(const std::string& text) {
    return !text.empty() && text.back() == '"';
}

// The first character of an argument; an empty argument gives the empty text.
std::string firstCharacter(const std::string& argument) {
    return argument.substr(0, 1);
}

}  // namespace

// A quote opens an argument only at the start of a word and closes it only at the end of one. For
// example, -a "US Checking" -c gives the three tokens -a, US Checking and -c, while a"b c" gives
// a"b and c" with their quotes kept.
std::vector<std::string> readOptionTokens(std::istream& input) {
    std::vector<std::string> tokens;
    while (std::optional<std::string> word = readWord(input)) {
        if (word->empty() || word->front() != '"') {
            tokens.push_back(std::move(*word));
            continue;
        }
        std::string argument = word->substr(1);
        // Tested after the opening quote is cut off, so a word that is a single quote does not
        // close itself: "" gives an empty token, but a lone " goes on to the next word.
        if (endsWithQuote(argument)) {
            argument.pop_back();
        } else {
            // Words are rejoined with one blank each until a word ends the quote; an
            // unterminated quote takes in everything up to the end of the input.
            while (std::optional<std::string> next = readWord(input)) {
                argument.push_back(' ');
                if (endsWithQuote(*next)) {
                    next->pop_back();
                    argument += *next;
                    break;
                }
                argument += *next;
            }
        }
        tokens.push_back(std::move(argument));
    }
    return tokens;
}

namespace {

// What the options write while the tokens are read; the date texts wait for the end.
struct OptionState {
    // References to the caller's variables, so a setter's write is visible at once outside
    // applyOptionTokens.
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
    // A pointer to member: the table names which bool to set without being tied to one
    // ExportSettings object.
    bool ExportSettings::*flag;
};

// These options can only switch a setting on. When one is absent, the value the caller started
// with stands.
constexpr FlagOption kFlagOptions[] = {
    {"-c", &ExportSettings::clearedOnly},
    {"-r", &ExportSettings::reconciledOnly},
};

// The lambdas capture nothing, which lets them convert to plain ArgumentSetter pointers in a
// constexpr table. An option added here is picked up by both optionTakesArgument and
// applyOptionTokens. Names are case-sensitive: -D and -d are different options.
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
         // Characters after the first are dropped: "-D .," sets ".".
         state.targets.settings.decimalSymbol = firstCharacter(argument);
         return true;
     }},
    {"-d",
     [](OptionState& state, const std::string& argument) {
         // Checked before the assignment, so "-d Month" is refused and monthFirst keeps its former
         // value.
         if (argument != "day" && argument != "month") return false;
         state.targets.settings.monthFirst = argument == "month";
         return true;
     }},
    {"-y",
     [](OptionState& state, const std::string& argument) {
         // Compared as text, not as a number: "-y 04" is refused.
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

// Taking the array by reference lets the compiler deduce its length. The result points into the
// table itself, so it stays valid for as long as the table does; null means no entry has exactly
// this name.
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
    // Copies the struct of references, not the values behind them, so state.targets and targets
    // reach the same settings.
    OptionState state{targets, {}, {}};

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& option = tokens[i];
        if (const FlagOption* flag = findOption(kFlagOptions, option)) {
            targets.settings.*(flag->flag) = true;
            continue;
        }
        const ArgumentOption* valued = findOption(kArgumentOptions, option);
        if (valued == nullptr) {
            // Only this token is passed over; the next one is again looked up as an option.
            passedOver.push_back({Reason::UnknownToken, option, {}});
            continue;
        }
        if (i + 1 == tokens.size()) {
            passedOver.push_back({Reason::MissingArgument, option, {}});
            continue;
        }
        // The next token is taken whatever it looks like: "-a -c" sets the account name to "-c"
        // and leaves clearedOnly alone. It is also consumed when the setter refuses it, so a bad
        // value is not looked up as an option afterwards.
        const std::string& argument = tokens[++i];
        if (!valued->set(state, argument))
            passedOver.push_back({Reason::IgnoredValue, option, argument});
    }

    // The dates are read last so that -d counts wherever it stands.
    ExportSettings& settings = targets.settings;
    auto convertDate = [&](const std::string& text, const char* option, std::uint32_t& date) {
        // An option not given and one given an empty argument look alike here: both leave the
        // caller's date as it was and report nothing.
        if (text.empty()) {
            return;
        }
        std::int32_t day = parseOptionDate(text, settings.monthFirst);
        // Day number 0 is stored as well as reported, so an invalid text still replaces the former
        // date.
        date = static_cast<std::uint32_t>(day);
        if (day == 0) {
            passedOver.push_back({Reason::InvalidDate, option, text});
        }
    };
    // If an option was repeated, only its last text is left to convert. These reports follow all
    // those made in the loop.
    convertDate(state.fromText, "-from", settings.fromDate);
    convertDate(state.toText, "-to", settings.toDate);
    return passedOver;
}

std::string buildUsageText(std::string_view programWord) {
    std::string text = "\nProgram build date: January 15, 2003.\n\nSyntax:\n";
    text += programWord;
    text +=
        "\n [-from <MM/DD/YYYY | DD/MM/YYYY>]\n [-to <MM/DD/YYYY | DD/MM/YYYY>]\n"
        " [-a \"Account Name\"]\n [-D decimalSymbol]\n [-d [day | month]]\n"
        " [-y <2 | 4(default)>]\n [-s dateSeparatorSymbol]\n [-h <: | . | ,>]\n [-c]\n [-r]\n"
        " [-l \"ZYN Database location\"]\n [-o \"CSVOutputFilename.csv\"]\n"
        " [-q \"QIFOutputFilename.qif\"]\n\n";
    text +=
        "Use -a to specify only one account to export (default is all)\n"
        "Use -D to specify the single character decimal symbol\n"
        "Use -d to specify date format:\n"
        "  - day for DD/MM/YYYY\n"
        "  - month for MM/DD/YYYY (default)\n"
        "Use -y to specify using 2 digit or 4 digit (default) for year\n"
        "Use -s to specify the single character date separator symbol\n"
        "Use -h to specify time format\n"
        "  - : for HH:MM\n"
        "  - . for HH.MM\n"
        "  - , for HH,MM\n"
        "Use -c to export only cleared transactions\n"
        "Use -r to export only reconciled transactions\n\n";
    text += "Example:\n";
    text += programWord;
    // 28 cannot be a month, so the sample dates need the "-d day" that follows them.
    text += " -from 28/02/2001 -to 13/04/2001 -d day -D . -c";
    text += " -a \"US Checking\"";
    // Prints a backslash followed by the closing quote. The tokenizer has no escapes, so the
    // backslash stays in the folder and the quote still ends the argument.
    text += " -l \"C:\\Program Files\\Palm\\UserId\\Backup\\\"\n";
    return text;
}

namespace {

// A symbol as the argument of its option line. An empty symbol, a blank or a double
// quote would not read back as one token (the option would take the next line's
// option as its argument), so those are written between double quotes.
std::string symbolArgument(const std::string& symbol) {
    // An empty symbol becomes "", and a blank becomes two quote words that the tokenizer rejoins
    // around one blank.
    const bool plain = !symbol.empty() && symbol.front() != '"' &&
                       symbol.find_first_of(" \t\n\r\v\f") == std::string::npos;
    return plain ? symbol : "\"" + symbol + "\"";
}

}  // namespace

// Dates, account name and output paths are not written. -c and -r appear only when set, since the
// language has no way to say "off", whereas -d and -y are written for either value.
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

bool writeOptionsFile(const std::string& optionsFilePath, const ExportSettings& settings,
                      const std::string& backupFolder) {
    // Binary mode: the text already holds its CR LF line ends.
    std::ofstream file(optionsFilePath, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        return false;
    }
    const std::string text = optionsFileText(settings, backupFolder);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered text, so a failure to store it may show only now; fail() has to
    // be asked afterwards.
    file.close();
    return !file.fail();
}

}  // namespace zyn
