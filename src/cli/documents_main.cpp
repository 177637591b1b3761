// Writes zynexport's manual page and bash completion from their templates and the
// option table, at build time:
//   zynexport_documents manual|completion TEMPLATE OUTPUT

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "cli/completion_script.h"
#include "cli/manual_options.h"

// Reads a whole template, has manualPage or completionScript fill it in, and writes the result. A
// wrong command line ends with 2, a failed read, a missing mark or a failed write with 1. The
// output is opened only once the document exists, so those earlier failures leave an existing
// output file untouched.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: zynexport_documents manual|completion TEMPLATE OUTPUT\n";
        return 2;
    }
    const std::string kind = argv[1];
    std::ifstream input(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(input)),
                           std::istreambuf_iterator<char>());
    // Iterating over the buffer leaves the stream's state flags alone, so this catches a template
    // that could not be opened.
    if (!input) {
        std::cerr << "zynexport_documents: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::optional<std::string> document;
    if (kind == "manual") {
        document = zyn::manualPage(text);
    } else if (kind == "completion") {
        document = zyn::completionScript(text);
    } else {
        std::cerr << "zynexport_documents: no document called " << kind << "\n";
        return 2;
    }
    if (!document) {
        std::cerr << "zynexport_documents: " << argv[2] << " lacks a mark\n";
        return 1;
    }
    std::ofstream output(argv[3], std::ios::binary);
    output << *document;
    // Closing flushes the buffer, so the test below also sees a write that fails only then.
    output.close();
    if (!output) {
        std::cerr << "zynexport_documents: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
