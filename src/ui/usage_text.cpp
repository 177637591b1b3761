/*
 * Assembles the help text from fixed wording and the caller's program word, which goes in twice:
 * above the syntax list and at the start of the example.
 */
#include "ui/usage_text.h"

namespace zyn {

// The word is inserted as given, without quoting or trimming. The wording is fixed text, not
// derived from the option tables, so a changed option has to be changed here too.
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
    // The sample dates are day-first, as 28 shows, so "-d day" belongs to them.
    text += " -from 28/02/2001 -to 13/04/2001 -d day -D . -c";
    text += " -a \"US Checking\"";
    text += " -l \"C:\\Program Files\\Palm\\UserId\\Backup\\\"\n";
    return text;
}

}  // namespace zyn
