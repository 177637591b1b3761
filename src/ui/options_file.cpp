#include "ui/options_file.h"

#include <fstream>

#include "options/options_file_text.h"

namespace zyn {

bool writeOptionsFile(const std::string& optionsFilePath, const ExportSettings& settings,
                      const std::string& backupFolder) {
    // Binary mode: the text already holds its CR LF line ends.
    std::ofstream file(optionsFilePath, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        return false;
    }
    const std::string text = optionsFileText(settings, backupFolder);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return !file.fail();
}

}  // namespace zyn
