#pragma once

// Everything the option language sets, as one value, so a reading compares whole
// against the value expected.

#include <string>
#include <vector>

#include "export/export_settings.h"
#include "options/option_grammar.h"

namespace zyn::test {

struct OptionOutcome {
    ExportSettings settings;
    std::string csvOutputPath;
    std::string qifOutputPath;
    std::string backupFolder;

    bool operator==(const OptionOutcome&) const = default;

    OptionTargets targets() { return {settings, csvOutputPath, qifOutputPath, backupFolder}; }
};

// The tokens applied to the defaults; passedOver, when given, receives what the
// grammar passed over.
inline OptionOutcome applyOptions(const std::vector<std::string>& tokens,
                                  std::vector<PassedOverOption>* passedOver = nullptr) {
    OptionOutcome outcome;
    std::vector<PassedOverOption> result = applyOptionTokens(tokens, outcome.targets());
    if (passedOver != nullptr) *passedOver = std::move(result);
    return outcome;
}

}  // namespace zyn::test
