#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/export_settings.h"

namespace zyn {

// The file name that stands for standard output after an output option.
inline constexpr std::string_view kStandardOutputName = "-";

// One -t NAME TYPE choice.
struct AccountTypeChoice {
    std::string accountName;
    QifAccountType type = QifAccountType::Bank;
};

// Everything the command line asks for.
struct CommandLineChoices {
    ExportSettings settings;
    std::string backupFolder;   // as given; empty for the current folder
    std::string csvOutputPath;  // with the extension the export adds; "-" kept as is
    std::string qifOutputPath;
    std::string ofxOutputPath;
    std::string journalOutputPath;    // --journal: hledger and ledger
    std::string beancountOutputPath;  // --beancount
    std::string gnucashOutputPath;    // --gnucash: a file, never standard output
    std::string damagedOutputPath;    // --damaged: the records left out or found
    std::vector<AccountTypeChoice> accountTypes;
    bool listBackup = false;
    bool findBackups = false;              // --find
    std::vector<std::string> findFolders;  // the folders given after --find
    bool utf8 = false;
    bool quiet = false;  // --quiet: no word after a successful export
    bool showHelp = false;
    bool showVersion = false;
};

struct CommandLineParse {
    CommandLineChoices choices;
    std::vector<std::string> errors;  // one message each, without the program prefix
};

// Reads "bank", "ccard" or "cash" in any letter case; false for anything else.
bool parseQifAccountType(std::string_view text, QifAccountType& type);

// Walks the arguments (the program name excluded): the program's own options are
// taken here, the rest goes through the option language, the dates are read strictly,
// then the outputs are checked. Every problem becomes an error; a help or version
// request makes the other problems irrelevant to the caller.
CommandLineParse parseCommandLine(const std::vector<std::string>& arguments);

// Gives the output files their extensions, then checks that standard output has one
// use and that each file has one role (no output is another one or a backup database
// of the chosen folder). One message per problem.
std::vector<std::string> checkOutputChoices(CommandLineChoices& choices);

}  // namespace zyn
