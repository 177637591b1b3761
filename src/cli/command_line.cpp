#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "db/backup_folder.h"
#include "export/export_driver.h"
#include "export/file_roles.h"
#include "export/gnucash_book.h"
#include "export/quoted.h"
#include "export/strict_date.h"
#include "options/option_grammar.h"
#include "options/option_table.h"

namespace zyn {

namespace {

// What the walk over the arguments found besides the program's own options.
struct ArgumentWalk {
    std::vector<std::string> optionTokens;  // for the option language
    std::optional<std::string> fromText;
    std::optional<std::string> toText;
    std::vector<OptionId> optionsGiven;  // the options that may be given once
};

// "day or month", "-o, -q and --ofx": a list as a sentence names it.
std::string sentenceList(const std::vector<std::string_view>& list, std::string_view conjunction) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += i + 1 == list.size() ? " " + std::string(conjunction) + " " : ", ";
        text += list[i];
    }
    return text;
}

// The values an option takes, as alternatives.
std::string alternatives(const OptionRow& row) {
    std::vector<std::string_view> values;
    forEachWord(row.values, [&](std::string_view value) { values.push_back(value); });
    return sentenceList(values, "or");
}

// The options that name an output file, in the table's order.
// The options that write a file, in the table's order; with `standardOutputToo` false,
// only those that may also write to standard output ("-").
std::vector<std::string_view> outputOptionNames(bool standardOutputToo = true) {
    std::vector<std::string_view> names;
    for (const OptionRow& row : optionTable()) {
        if (row.argument != OptionArgument::File) continue;
        if (!standardOutputToo && row.id == OptionId::GnucashOutput) continue;
        names.push_back(row.name);
    }
    return names;
}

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
            if (const OptionRow* row = findOption(item.option)) {
                return item.option + " takes " + alternatives(*row) + ", not " +
                       quoted(item.argument);
            }
            break;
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

// What an option lacks when its argument is missing or empty.
std::string argumentNeeded(const OptionRow& row) {
    switch (row.argument) {
        case OptionArgument::File:
            return "a file name";
        case OptionArgument::Symbol:
            return "a character";
        case OptionArgument::AccountAndType:
            return "an account name and a type";
        default:
            return "an argument";
    }
}

// False, with the error told, when an option that may be given once comes again.
bool takeOnce(const OptionRow& row, const std::string& spelling, ArgumentWalk& walk,
              CommandLineParse& parse) {
    if (row.repeatable) return true;
    if (std::find(walk.optionsGiven.begin(), walk.optionsGiven.end(), row.id) !=
        walk.optionsGiven.end()) {
        parse.errors.push_back("option " + spelling + " is given more than once");
        return false;
    }
    walk.optionsGiven.push_back(row.id);
    return true;
}

// An output the command line names, with its option.
struct Output {
    std::string_view option;
    std::string& path;
    OutputFormat format;
    bool toStdout() const { return path == kStandardOutputName; }
};

using OutputList = std::array<Output, 7>;

// Every output of the choices, in the option table's order.
OutputList outputsOf(CommandLineChoices& choices) {
    const auto option = [](OptionId id) { return optionRow(id).name; };
    return {
        {{option(OptionId::CsvOutput), choices.csvOutputPath, OutputFormat::Csv},
         {option(OptionId::QifOutput), choices.qifOutputPath, OutputFormat::Qif},
         {option(OptionId::OfxOutput), choices.ofxOutputPath, OutputFormat::Ofx},
         {option(OptionId::JournalOutput), choices.journalOutputPath, OutputFormat::Journal},
         {option(OptionId::BeancountOutput), choices.beancountOutputPath, OutputFormat::Beancount},
         {option(OptionId::GnucashOutput), choices.gnucashOutputPath, OutputFormat::Gnucash},
         {option(OptionId::DamagedOutput), choices.damagedOutputPath, OutputFormat::Csv}}};
}

// An option without an argument; the option language's go to it.
void takeFlag(const OptionRow& row, const std::string& spelling, ArgumentWalk& walk,
              CommandLineParse& parse) {
    if (!takeOnce(row, spelling, walk, parse)) return;
    CommandLineChoices& choices = parse.choices;
    switch (row.id) {
        case OptionId::Help:
            choices.showHelp = true;
            break;
        case OptionId::Version:
            choices.showVersion = true;
            break;
        case OptionId::ListBackup:
            choices.listBackup = true;
            break;
        case OptionId::Utf8:
            choices.utf8 = true;
            break;
        case OptionId::Quiet:
            choices.quiet = true;
            break;
        case OptionId::CsvHeader:
            choices.settings.csvHeader = true;
            break;
        case OptionId::OpeningBalances:
            choices.settings.exportOpeningBalance = true;
            break;
        default:
            walk.optionTokens.push_back(spelling);
            break;
    }
}

// -t NAME TYPE at position i; false when the arguments end before the type.
bool takeTypeChoice(const OptionRow& row, const std::vector<std::string>& arguments, std::size_t& i,
                    CommandLineParse& parse) {
    if (i + 2 >= arguments.size()) {
        parse.errors.push_back("option " + arguments[i] + " needs " + argumentNeeded(row));
        return false;
    }
    AccountTypeChoice choice{arguments[i + 1], QifAccountType::Bank};
    const std::string& typeName = arguments[i + 2];
    i += 2;
    if (parseQifAccountType(typeName, choice.type)) {
        parse.choices.accountTypes.push_back(std::move(choice));
    } else {
        parse.errors.push_back(arguments[i - 2] + " takes the type " + alternatives(row) +
                               ", not " + quoted(typeName));
    }
    return true;
}

// An option with its argument, the option language's or one of the program's own
// output options; each is given once at most.
void takeOptionWithArgument(const OptionRow& row, const std::string& option,
                            const std::string& value, ArgumentWalk& walk, CommandLineParse& parse) {
    if (!takeOnce(row, option, walk, parse)) return;
    if (row.argument == OptionArgument::File && value.empty()) {
        parse.errors.push_back("option " + option + " needs " + argumentNeeded(row));
    }
    if (row.argument == OptionArgument::Symbol) {
        checkSymbol(option, value, parse.errors);
    }
    if (row.argument == OptionArgument::File && !row.optionsFile) {
        for (const Output& output : outputsOf(parse.choices)) {
            if (output.option == row.name) output.path = value;
        }
    } else if (row.id == OptionId::FromDate) {
        walk.fromText = value;
    } else if (row.id == OptionId::ToDate) {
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
    ArgumentWalk walk;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const OptionRow* row = findOption(argument);
        if (row == nullptr) {
            walk.optionTokens.push_back(argument);  // the option language tells what is wrong
        } else if (row->argument == OptionArgument::None) {
            takeFlag(*row, argument, walk, parse);
        } else if (row->argument == OptionArgument::Folders) {
            parse.errors.push_back(argument + " comes first and takes folders only: zynexport " +
                                   argument + " [FOLDER...]");
        } else if (row->argument == OptionArgument::AccountAndType) {
            if (!takeTypeChoice(*row, arguments, i, parse)) break;
        } else if (i + 1 == arguments.size()) {
            if (row->optionsFile) {
                walk.optionTokens.push_back(argument);  // the option language tells it
            } else {
                parse.errors.push_back("option " + argument + " needs " + argumentNeeded(*row));
            }
        } else {
            takeOptionWithArgument(*row, argument, arguments[i + 1], walk, parse);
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

// Gives each output file its extension; false, with the errors told, when an output
// names a folder.
bool nameOutputFiles(const OutputList& outputs, std::vector<std::string>& errors) {
    bool folderNamed = false;
    for (const Output& output : outputs) {
        if (output.toStdout() || output.path.empty()) continue;
        if (namesAFolder(output.path)) {
            errors.push_back(std::string(output.option) + " " + quoted(output.path) +
                             " names a folder, not a file");
            folderNamed = true;
        } else {
            fixOutputFileName(output.path, output.format);
        }
    }
    return !folderNamed;
}

// A GnuCash book is a file of its own, written through a library this build may lack.
void checkBookOutput(const CommandLineChoices& choices, std::vector<std::string>& errors) {
    if (choices.gnucashOutputPath.empty()) return;
    if (!gnucashBooksWritten()) {
        errors.push_back(
            "--gnucash is not available in this build: it is written through the SQLite "
            "library, which this build lacks (zynexport for Linux writes GnuCash books)");
    } else if (choices.gnucashOutputPath == kStandardOutputName) {
        errors.push_back("--gnucash writes a file: a GnuCash book cannot go to standard output");
    }
}

// True for an output that writes to standard output; a book never does (refused above).
bool writesStandardOutput(const Output& output) {
    return output.toStdout() && output.format != OutputFormat::Gnucash;
}

// Standard output takes one writer: one output, or the listing.
void checkStandardOutputShared(const OutputList& outputs, bool listBackup,
                               std::vector<std::string>& errors) {
    const auto toStdout = std::count_if(outputs.begin(), outputs.end(), writesStandardOutput);
    if (toStdout > 1) {
        errors.push_back("only one of " + sentenceList(outputOptionNames(false), "and") +
                         " can write to standard output");
    }
    if (listBackup && toStdout > 0) {
        errors.push_back("--list cannot share standard output with an export");
    }
}

// While something writes to standard output, standard output may lead neither into a
// backup database nor to a file another output writes.
void checkWhereStandardOutputLeads(const OutputList& outputs, const CommandLineChoices& choices,
                                   std::vector<std::string>& errors) {
    const Output* stdoutWriter = nullptr;
    for (const Output& output : outputs) {
        if (writesStandardOutput(output)) stdoutWriter = &output;
    }
    if (stdoutWriter == nullptr && !choices.listBackup) return;
    const std::string writer =
        stdoutWriter != nullptr ? std::string(stdoutWriter->option) : "--list";
    // As cat refuses to read its own output: writing would damage the backup.
    if (const std::optional<std::string> backupFile =
            backupFileAtStandardOutput(choices.backupFolder)) {
        errors.push_back("standard output is the backup file " + quoted(*backupFile) + ", where " +
                         writer + " would write");
    }
    for (const Output& output : outputs) {
        if (!output.toStdout() && !output.path.empty() && isStandardOutput(output.path)) {
            errors.push_back(std::string(output.option) + " " + quoted(output.path) +
                             " is standard output, where " + writer + " writes");
        }
    }
}

// No output file may be another one or a backup database; the first clash is told.
void checkFileRoles(const OutputList& outputs, const std::string& backupFolder,
                    std::vector<std::string>& errors) {
    std::vector<std::string> files;
    for (const Output& output : outputs) {
        files.push_back(output.toStdout() ? std::string() : output.path);
    }
    const std::optional<FileRoleConflict> conflict = findFileRoleConflict(files, backupFolder);
    if (!conflict) return;
    const std::string option(outputs[conflict->output].option);
    if (conflict->otherOutput) {
        errors.push_back(std::string(outputs[*conflict->otherOutput].option) + " and " + option +
                         " name the same file " + quoted(files[conflict->output]));
    } else {
        errors.push_back(option + " names the backup database " + quoted(conflict->backupFile));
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
    const OutputList outputs = outputsOf(choices);
    checkBookOutput(choices, errors);
    const bool folderNamed = !nameOutputFiles(outputs, errors);
    checkStandardOutputShared(outputs, choices.listBackup, errors);
    // One file, one role: no output may be another one, standard output while
    // something else writes there, or a backup database.
    if (folderNamed) return errors;
    checkWhereStandardOutputLeads(outputs, choices, errors);
    checkFileRoles(outputs, choices.backupFolder, errors);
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
        std::vector<std::string_view> ways = outputOptionNames();
        ways.push_back(optionRow(OptionId::ListBackup).name);
        ways.push_back(optionRow(OptionId::FindBackups).name);
        parse.errors.push_back("nothing to do: give " + sentenceList(ways, "or") + " (see " +
                               std::string(optionRow(OptionId::Help).name) + ")");
    }
    return parse;
}

}  // namespace zyn
