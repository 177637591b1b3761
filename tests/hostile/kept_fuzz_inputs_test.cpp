// Every input the fuzzers ever found a fault with is kept in fuzz/corpus/ beside the
// fix; each runs here through the targets' own checks, in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database_input.h"
#include "option_input.h"
#include "support/temp_files.h"

namespace zyn::test {
namespace {

using InputCheck = std::string (*)(const std::uint8_t*, std::size_t);

struct KeptCorpus {
    const char* folder;
    InputCheck check;
};

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(KeptFuzzInputs, EveryKeptInputPassesItsTargetsChecks) {
    const KeptCorpus corpora[] = {
        {"fuzz/corpus/fuzz_databases", &fuzz::runDatabaseInput},
        {"fuzz/corpus/fuzz_options", &fuzz::runOptionInput},
    };
    for (const KeptCorpus& corpus : corpora) {
        const std::filesystem::path folder = sourceTreePath(corpus.folder);
        ASSERT_FALSE(folder.empty()) << "ZYN_SOURCE_DIR is not set";
        // A target whose checks never failed has no kept inputs yet.
        if (!std::filesystem::exists(folder)) continue;
        for (const std::filesystem::path& file : filesIn(folder)) {
            const Bytes bytes = readFile(file);
            EXPECT_EQ(corpus.check(bytes.data(), bytes.size()), "") << file.string();
        }
    }
}

// A wrong path would make the test above pass over nothing.
TEST(KeptFuzzInputs, TheDatabaseTargetsKeptInputsAreFound) {
    EXPECT_FALSE(filesIn(sourceTreePath("fuzz/corpus/fuzz_databases")).empty());
}

}  // namespace
}  // namespace zyn::test
