#include "cli/command_line.h"

#include <algorithm>
#include <cctype>

#include "db/backup_folder.h"
#include "export/export_driver.h"
#include "export/file_roles.h"
#include "export/gnucash_book.h"
#include "export/quoted.h"
#include "export/strict_date.h"
#include "options/option_grammar.h"

namespace zyn {

namespace {

// What the walk over the arguments found besides the program's own options.
struct ArgumentWalk {
    std::vector<std::string> optionTokens;  // for the option language
    std::optional<std::string> fromText;
    std::optional<std::string> toText;
    std::vector<std::string> optionsGiven;  // the options that may be given once
};

std::string describePassedOver(const PassedOverOption& item) {
    using Reason = PassedOverOption::Reason;
    switch (item.reason) {
        case Reason::UnknownToken:
            if (!item.option.empty() && item.option.front() == '-' && item.option != "-") {
                // The long spellings a user of other programs types first.
                const struct {
                    std::string_view typed;
                    std::string_view meant;
                } spellings[] = {
                    {"--from", "-from"}, {"--to", "-to"}, {"--all", "-a All"}, {"--account", "-a"}};
                for (const auto& spelling : spellings) {
                    if (item.option == spelling.typed)
                        return "unknown option " + item.option + "; did you mean " +
                               std::string(spelling.meant) + "?";
                }
                return "unknown option " + item.option;
            }
            return "unexpected argument " + quoted(item.option);
        case Reason::MissingArgument:
            // Someone typing -h may be looking for help rather than the time separator.
            return "option " + item.option + " needs an argument" +
                   (item.option == "-h" ? " (for help, use --help)" : "");
        case Reason::IgnoredValue:
            if (item.option == "-d") {
                return "-d takes day or month, not " + quoted(item.argument);
            }
            return "-y takes 2 or 4, not " + quoted(item.argument);
        case Reason::InvalidDate:
            break;  // the dates are read here, strictly
    }
    return "invalid option " + item.option;
}

void checkSymbol(const std::string& option, const std::string& value,
                 std::vector<std::string>& errors) {
    if (value.empty()) {
        errors.push_back("option " + option + " needs a character");
    } else if (!isSymbolCharacter(value)) {
        errors.push_back(option + " takes one printable ASCII character, not " + quoted(value));
    }
}

// The options without an argument that may be given once, like every other option;
// help and version end the run whatever else is given.
bool isOnceFlag(std::string_view argument) {
    return argument == "--list" || argument == "--utf8" || argument == "--header" ||
           argument == "--quiet" || argument == "-b" || argument == "-c" || argument == "-r";
}

// The program's own options that name an output file.
bool isOwnFileOption(std::string_view argument) {
    return argument == "--ofx" || argument == "--journal" || argument == "--beancount" ||
           argument == "--gnucash" || argument == "--damaged";
}

bool isHelpOption(std::string_view argument) {
    return argument == "--help" || argument == "-?" || argument == "?";
}

// -t NAME TYPE at position i; false when the arguments end before the type.
bool takeTypeChoice(const std::vector<std::string>& arguments, std::size_t& i,
                    CommandLineParse& parse) {
    if (i + 2 >= arguments.size()) {
        parse.errors.push_back("option -t needs an account name and a type");
        return false;
    }
    AccountTypeChoice choice{arguments[i + 1], QifAccountType::Bank};
    const std::string& typeName = arguments[i + 2];
    i += 2;
    if (parseQifAccountType(typeName, choice.type)) {
        parse.choices.accountTypes.push_back(std::move(choice));
    } else {
        parse.errors.push_back("-t takes the type bank, ccard or cash, not " + quoted(typeName));
    }
    return true;
}

// An option with its argument, the option language's or one of the program's own
// output options; each is given once at most.
void takeLanguageOption(const std::string& option, const std::string& value, ArgumentWalk& walk,
                        CommandLineParse& parse) {
    if (std::find(walk.optionsGiven.begin(), walk.optionsGiven.end(), option) !=
        walk.optionsGiven.end()) {
        parse.errors.push_back("option " + option + " is given more than once");
        return;
    }
    walk.optionsGiven.push_back(option);
    if ((option == "-o" || option == "-q" || isOwnFileOption(option)) && value.empty()) {
        parse.errors.push_back("option " + option + " needs a file name");
    }
    if (option == "-D" || option == "-s" || option == "-h") {
        checkSymbol(option, value, parse.errors);
    }
    if (option == "--ofx") {
        parse.choices.ofxOutputPath = value;
    } else if (option == "--journal") {
        parse.choices.journalOutputPath = value;
    } else if (option == "--beancount") {
        parse.choices.beancountOutputPath = value;
    } else if (option == "--gnucash") {
        parse.choices.gnucashOutputPath = value;
    } else if (option == "--damaged") {
        parse.choices.damagedOutputPath = value;
    } else if (option == "-from") {
        walk.fromText = value;
    } else if (option == "-to") {
        walk.toText = value;
    } else {
        walk.optionTokens.push_back(option);
        walk.optionTokens.push_back(value);
    }
}

// Takes the program's own options into the choices; the option language's tokens go
// to the walk, each option with its argument, so that an argument that looks like one
// of the program's options stays an argument. The dates are kept aside: they are read
// once the final -d is known.
ArgumentWalk walkArguments(const std::vector<std::string>& arguments, CommandLineParse& parse) {
    CommandLineChoices& choices = parse.choices;
    ArgumentWalk walk;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (isOnceFlag(argument)) {
            if (std::find(walk.optionsGiven.begin(), walk.optionsGiven.end(), argument) !=
                walk.optionsGiven.end()) {
                parse.errors.push_back("option " + argument + " is given more than once");
                continue;
            }
            walk.optionsGiven.push_back(argument);
        }
        if (argument == "--find") {
            parse.errors.push_back(
                "--find comes first and takes folders only: zynexport --find [FOLDER...]");
        } else if (isHelpOption(argument)) {
            choices.showHelp = true;
        } else if (argument == "--version") {
            choices.showVersion = true;
        } else if (argument == "--list") {
            choices.listBackup = true;
        } else if (argument == "--utf8") {
            choices.utf8 = true;
        } else if (argument == "--quiet") {
            choices.quiet = true;
        } else if (argument == "--header") {
            choices.settings.csvHeader = true;
        } else if (argument == "-b") {
            choices.settings.exportOpeningBalance = true;
        } else if (argument == "-t") {
            if (!takeTypeChoice(arguments, i, parse)) break;
        } else if (isOwnFileOption(argument) && i + 1 == arguments.size()) {
            parse.errors.push_back("option " + argument + " needs a file name");
        } else if ((!isOwnFileOption(argument) && !optionTakesArgument(argument)) ||
                   i + 1 == arguments.size()) {
            walk.optionTokens.push_back(argument);  // the option language tells what is wrong
        } else {
            takeLanguageOption(argument, arguments[i + 1], walk, parse);
            ++i;
        }
    }
    return walk;
}

void readDates(const ArgumentWalk& walk, CommandLineParse& parse) {
    ExportSettings& settings = parse.choices.settings;
    const auto readDate = [&](const std::optional<std::string>& text, const char* option,
                              std::uint32_t& date) {
        if (!text) return false;
        const CommandLineDate read = readCommandLineDate(*text, settings.monthFirst);
        if (read.day) {
            date = *read.day;
            return true;
        }
        if (!read.reason.empty()) {
            parse.errors.push_back(std::string(option) + " " + quoted(*text) + ": " + read.reason);
        } else {
            parse.errors.push_back(std::string(option) + " takes a date written " +
                                   (settings.monthFirst ? "MM/DD/YYYY" : "DD/MM/YYYY") + ", not " +
                                   quoted(*text));
        }
        return false;
    };
    const bool from = readDate(walk.fromText, "-from", settings.fromDate);
    const bool to = readDate(walk.toText, "-to", settings.toDate);
    if (from && to && settings.fromDate > settings.toDate) {
        parse.errors.push_back("-from " + quoted(*walk.fromText) + " comes after -to " +
                               quoted(*walk.toText) + ": no date is in that range");
    }
}

bool somethingToDo(const CommandLineChoices& choices) {
    return !choices.csvOutputPath.empty() || !choices.qifOutputPath.empty() ||
           !choices.ofxOutputPath.empty() || !choices.journalOutputPath.empty() ||
           !choices.beancountOutputPath.empty() || !choices.gnucashOutputPath.empty() ||
           !choices.damagedOutputPath.empty() || choices.listBackup || choices.showHelp ||
           choices.showVersion;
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

std::vector<std::string> checkOutputChoices(CommandLineChoices& choices) {
    std::vector<std::string> errors;
    struct Output {
        const char* option;
        std::string& path;
        std::string_view extension;
        bool toStdout() const { return path == kStandardOutputName; }
    };
    const Output outputs[] = {{"-o", choices.csvOutputPath, ".csv"},
                              {"-q", choices.qifOutputPath, ".qif"},
                              {"--ofx", choices.ofxOutputPath, ".ofx"},
                              {"--journal", choices.journalOutputPath, ".journal"},
                              {"--beancount", choices.beancountOutputPath, ".beancount"},
                              {"--gnucash", choices.gnucashOutputPath, ".gnucash"},
                              {"--damaged", choices.damagedOutputPath, ".csv"}};
    std::size_t toStdout = 0;
    bool folderNamed = false;
    if (!choices.gnucashOutputPath.empty() && !kGnuCashBooksWritten) {
        errors.push_back(
            "--gnucash is not available in this build: it is written through the SQLite "
            "library, which this build lacks (zynexport for Linux writes GnuCash books)");
    }
    for (const Output& output : outputs) {
        if (output.toStdout() && &output.path == &choices.gnucashOutputPath &&
            kGnuCashBooksWritten) {
            errors.push_back(
                "--gnucash writes a file: a GnuCash book cannot go to standard "
                "output");
        } else if (output.toStdout()) {
            ++toStdout;
        } else if (!output.path.empty() && namesAFolder(output.path)) {
            errors.push_back(std::string(output.option) + " " + quoted(output.path) +
                             " names a folder, not a file");
            folderNamed = true;
        } else if (!output.path.empty()) {
            fixOutputFileName(output.path, output.extension);
        }
    }
    if (toStdout > 1) {
        errors.push_back(
            "only one of -o, -q, --ofx, --journal, --beancount and --damaged can write to "
            "standard output");
    }
    if (choices.listBackup && toStdout > 0) {
        errors.push_back("--list cannot share standard output with an export");
    }

    // One file, one role: no output may be another one, standard output while
    // something else writes there, or a backup database.
    if (folderNamed) return errors;
    const Output* stdoutWriter = nullptr;
    for (const Output& output : outputs) {
        if (output.toStdout()) stdoutWriter = &output;
    }
    if (stdoutWriter != nullptr || choices.listBackup) {
        const std::string writer = stdoutWriter != nullptr ? stdoutWriter->option : "--list";
        // As cat refuses to read its own output: writing would damage the backup.
        if (const std::optional<std::string> backupFile =
                backupFileAtStandardOutput(choices.backupFolder)) {
            errors.push_back("standard output is the backup file " + quoted(*backupFile) +
                             ", where " + writer + " would write");
        }
        for (const Output& output : outputs) {
            if (!output.toStdout() && !output.path.empty() && isStandardOutput(output.path)) {
                errors.push_back(std::string(output.option) + " " + quoted(output.path) +
                                 " is standard output, where " + writer + " writes");
            }
        }
    }
    std::vector<std::string> files;
    for (const Output& output : outputs) {
        files.push_back(output.toStdout() ? std::string() : output.path);
    }
    if (const std::optional<FileRoleConflict> conflict =
            findFileRoleConflict(files, choices.backupFolder)) {
        const char* option = outputs[conflict->output].option;
        if (conflict->otherOutput) {
            errors.push_back(std::string(outputs[*conflict->otherOutput].option) + " and " +
                             option + " name the same file " + quoted(files[conflict->output]));
        } else {
            errors.push_back(std::string(option) + " names the backup database " +
                             quoted(conflict->backupFile));
        }
    }

    return errors;
}

CommandLineParse parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineParse parse;
    CommandLineChoices& choices = parse.choices;
    // --find comes first; every word after it is a folder to search.
    if (!arguments.empty() && arguments.front() == "--find") {
        choices.findBackups = true;
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            if (arguments[i].starts_with("-") && arguments[i] != "-")
                parse.errors.push_back("--find takes folders only, not " + quoted(arguments[i]) +
                                       " (a folder whose name starts with - is written ./" +
                                       arguments[i] + ")");
            else
                choices.findFolders.push_back(arguments[i]);
        }
        return parse;
    }
    const ArgumentWalk walk = walkArguments(arguments, parse);

    const std::vector<PassedOverOption> passedOver = applyOptionTokens(
        walk.optionTokens,
        {choices.settings, choices.csvOutputPath, choices.qifOutputPath, choices.backupFolder});
    for (const PassedOverOption& item : passedOver) {
        parse.errors.push_back(describePassedOver(item));
    }
    readDates(walk, parse);

    const std::vector<std::string> outputErrors = checkOutputChoices(choices);
    parse.errors.insert(parse.errors.end(), outputErrors.begin(), outputErrors.end());
    if (!somethingToDo(choices) && parse.errors.empty()) {
        parse.errors.push_back(
            "nothing to do: give -o, -q, --ofx, --journal, --beancount, --gnucash, --damaged, "
            "--list or --find (see --help)");
    }
    return parse;
}

}  // namespace zyn
