/*
 * Passes each fuzzer input to runDatabaseInput and aborts when a rule is broken, since libFuzzer
 * recognises a crash as a finding.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = zyn::fuzz::runDatabaseInput(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "fuzz_databases: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
