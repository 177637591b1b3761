#pragma once

#include <string>

#include "export/export_settings.h"

namespace zyn {

// The persistent settings as option lines, each ended by CR LF; read back through the
// option language they give the same settings.
std::string optionsFileText(const ExportSettings& settings, const std::string& backupFolder);

}  // namespace zyn
