#pragma once

// The Windows program's options file: its name and its writing.

#include <string>
#include <string_view>

#include "export/export_settings.h"

namespace zyn {

inline constexpr std::string_view kOptionsFileName = "ZYNExportWinOptions.txt";

// Writes optionsFileText to the path (created or truncated); false when it cannot.
bool writeOptionsFile(const std::string& optionsFilePath, const ExportSettings& settings,
                      const std::string& backupFolder);

}  // namespace zyn
