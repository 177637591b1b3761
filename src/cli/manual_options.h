#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "options/option_table.h"

namespace zyn {

// The start of the line of the manual page's template that the OPTIONS section takes
// the place of.
inline constexpr std::string_view kManualOptionsMark = ".\\\" %OPTIONS%";

// The roff line that tags an option's paragraph: ".BI \-l " folder"".
std::string manualOptionTag(const OptionRow& row);

// The manual page's OPTIONS section below its heading: a subsection per group, a
// tagged paragraph per option.
std::string manualOptions();

// The manual page: the template with its mark's line replaced by the OPTIONS section;
// nothing when the template holds no mark line.
std::optional<std::string> manualPage(std::string_view pageTemplate);

}  // namespace zyn
