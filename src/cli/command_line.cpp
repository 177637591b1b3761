#include "cli/command_line.h"

#include <cctype>
#include <iterator>

#include "export/export_driver.h"
#include "ui/option_language.h"

namespace zyn {

namespace {

std::string describePassedOver(const PassedOverOption& item, bool monthFirst) {
    using Reason = PassedOverOption::Reason;
    switch (item.reason) {
        case Reason::UnknownToken:
            if (!item.option.empty() && item.option.front() == '-' && item.option != "-") {
                return "unknown option " + item.option;
            }
            return "unexpected argument \"" + item.option + "\"";
        case Reason::MissingArgument:
            return "option " + item.option + " needs an argument";
        case Reason::IgnoredValue:
            if (item.option == "-d") {
                return "-d takes day or month, not \"" + item.argument + "\"";
            }
            return "-y takes 2 or 4, not \"" + item.argument + "\"";
        case Reason::InvalidDate:
            return item.option + " takes a date written " +
                   (monthFirst ? "MM/DD/YYYY" : "DD/MM/YYYY") + ", not \"" + item.argument + "\"";
    }
    return "invalid option " + item.option;
}

bool isHelpRequest(std::string_view argument) {
    return argument == "--help" || argument == "-?" || argument == "?";
}

}  // namespace

bool parseQifAccountType(std::string_view text, QifAccountType& type) {
    std::string lower;
    for (char ch : text) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    if (lower == "bank") {
        type = QifAccountType::Bank;
    } else if (lower == "ccard") {
        type = QifAccountType::CCard;
    } else if (lower == "cash") {
        type = QifAccountType::Cash;
    } else {
        return false;
    }
    return true;
}

CommandLineParse parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineParse parse;
    CommandLineChoices& choices = parse.choices;
    std::vector<std::string> optionTokens;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (isHelpRequest(argument)) {
            choices.showHelp = true;
        } else if (argument == "--version") {
            choices.showVersion = true;
        } else if (argument == "--list") {
            choices.listBackup = true;
        } else if (argument == "--utf8") {
            choices.utf8 = true;
        } else if (argument == "--header") {
            choices.settings.csvHeader = true;
        } else if (argument == "--ofx") {
            if (i + 1 < arguments.size()) choices.ofxOutputPath = arguments[++i];
            if (choices.ofxOutputPath.empty()) {
                parse.errors.push_back("option --ofx needs a file name");
            }
        } else if (argument == "-b") {
            choices.settings.exportOpeningBalance = true;
        } else if (argument == "-t") {
            if (i + 2 >= arguments.size()) {
                parse.errors.push_back("option -t needs an account name and a type");
                break;
            }
            AccountTypeChoice choice{arguments[i + 1], QifAccountType::Bank};
            const std::string& typeName = arguments[i + 2];
            i += 2;
            if (parseQifAccountType(typeName, choice.type)) {
                choices.accountTypes.push_back(std::move(choice));
            } else {
                parse.errors.push_back("-t takes the type bank, ccard or cash, not \"" + typeName +
                                       "\"");
            }
        } else {
            // The option language's own tokens, each option with its argument, so that
            // an argument that looks like one of the options above stays an argument.
            optionTokens.push_back(argument);
            if (optionTakesArgument(argument) && i + 1 < arguments.size()) {
                optionTokens.push_back(arguments[++i]);
                if ((argument == "-o" || argument == "-q") && arguments[i].empty()) {
                    parse.errors.push_back("option " + argument + " needs a file name");
                }
            }
        }
    }

    const std::vector<PassedOverOption> passedOver = applyOptionTokens(
        optionTokens,
        {choices.settings, choices.csvOutputPath, choices.qifOutputPath, choices.backupFolder});
    for (const PassedOverOption& item : passedOver) {
        parse.errors.push_back(describePassedOver(item, choices.settings.monthFirst));
    }

    // An empty symbol would silently drop the decimal point or the separators.
    const struct {
        const char* option;
        const std::string& value;
    } symbols[] = {{"-D", choices.settings.decimalSymbol},
                   {"-s", choices.settings.dateSeparator},
                   {"-h", choices.settings.timeSeparator}};
    for (const auto& symbol : symbols) {
        if (symbol.value.empty()) {
            parse.errors.push_back(std::string("option ") + symbol.option + " needs a character");
        }
    }

    // The three outputs, each with the export's file-name rule unless it is "-".
    const struct {
        const char* option;
        std::string& path;
        std::string_view extension;
    } outputs[] = {{"-o", choices.csvOutputPath, ".csv"},
                   {"-q", choices.qifOutputPath, ".qif"},
                   {"--ofx", choices.ofxOutputPath, ".ofx"}};
    int toStdout = 0;
    for (const auto& output : outputs) {
        if (output.path == kStandardOutputName) {
            ++toStdout;
        } else if (!output.path.empty()) {
            fixOutputFileName(output.path, output.extension);
        }
    }
    if (toStdout > 1) {
        parse.errors.push_back("only one of -o, -q and --ofx can write to standard output");
    }
    for (std::size_t a = 0; a < std::size(outputs); ++a) {
        for (std::size_t b = a + 1; b < std::size(outputs); ++b) {
            const std::string& path = outputs[a].path;
            if (!path.empty() && path != kStandardOutputName && path == outputs[b].path) {
                parse.errors.push_back(std::string(outputs[a].option) + " and " +
                                       outputs[b].option + " name the same file \"" + path + "\"");
            }
        }
    }
    if (choices.listBackup && toStdout > 0) {
        parse.errors.push_back("--list cannot share standard output with an export");
    }
    const bool somethingToDo = !choices.csvOutputPath.empty() || !choices.qifOutputPath.empty() ||
                               !choices.ofxOutputPath.empty() || choices.listBackup ||
                               choices.showHelp || choices.showVersion;
    if (!somethingToDo && parse.errors.empty()) {
        parse.errors.push_back("nothing to do: give -o, -q, --ofx or --list (see --help)");
    }
    return parse;
}

}  // namespace zyn
