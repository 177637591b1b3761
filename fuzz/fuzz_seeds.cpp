// Writes the seed corpora of the fuzz targets into FOLDER/fuzz_databases and
// FOLDER/fuzz_options: the sample backup and small fixture databases under several
// settings, and option texts.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "database_input.h"
#include "export/export_settings.h"
#include "options/options_file_text.h"
#include "support/long_text_databases.h"
#include "support/record_encoders.h"
#include "support/sample_backup.h"
#include "ui/usage_text.h"

namespace {

namespace fs = std::filesystem;
using zyn::test::Bytes;

// Settings bytes: flags, account choice, decimal symbol, date and time separators,
// date range, opening-balance date, QIF account types.
const zyn::fuzz::SettingsBytes kSettings[] = {
    {0x90, 0, '.', '/', ':', 0, 0, 0, 0, 1, 1, 0x07, 0x70, 0, 0, 0},
    {0x13, 7, ',', '.', '.', 0x8E, 0x00, 0x01, 0x6D, 3, 15, 0x07, 0xD3, 4, 0x1B, 0xE4},
    {0x2C, 4, '.', '-', ',', 0x8E, 0xA0, 0x00, 0x1F, 0, 0, 0, 0, 9, 0xFF, 0xFF},
    {0xD0, 15, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 13, 0, 0xFF, 0xFF, 1, 0, 0},
};

// Builds one record of each type from 0 to 3, dated 1 to 4 January 2003. The quotes in the payee
// and the line feed in the memo make the export double quotes and deal with a line break inside a
// field.
Bytes smallTransactionFile() {
    zyn::test::PdbBuilder builder = zyn::test::transactionDatabase();
    for (std::uint16_t type = 0; type < 4; ++type) {
        zyn::Transaction transaction;
        transaction.day = static_cast<std::uint8_t>(1 + type);
        transaction.month = 1;
        transaction.year = 2003;
        transaction.recordType = type;
        transaction.accountId = type;
        transaction.categoryId = type;
        transaction.amount = 12.5;
        transaction.accountAmount = 25.0;
        transaction.payee = "Payee \"quoted\"";
        transaction.memo = "two\nlines";
        builder.record(zyn::test::encodeRecord(transaction));
    }
    return builder.build();
}

// The file as media and copying damage it: a 512-byte sector zeroed, the one before it
// written twice, and every line feed made CR LF by a text-mode transfer.
Bytes zeroedSector(Bytes file) {
    // Clears bytes 2048 to 2559, so the file must have at least 2560. The parameter is a copy and
    // the caller's file stays intact.
    std::fill(file.begin() + 2048, file.begin() + 2560, 0);
    return file;
}

Bytes repeatedSector(Bytes file) {
    // Bytes 2560 to 3071 are replaced by the sector before them. The length stays the same, and
    // the file must have at least 3072 bytes.
    std::copy(file.begin() + 2048, file.begin() + 2560, file.begin() + 2560);
    return file;
}

Bytes lineFeedsAsCrLf(const Bytes& file) {
    Bytes out;
    for (const unsigned char byte : file) {
        // Works on every byte of value 0A, in binary fields as well as in texts: 01 0A 02 becomes
        // 01 0D 0A 02. Each insertion moves the rest of the file by one, so stored offsets no
        // longer fit.
        if (byte == '\n') out.push_back('\r');
        out.push_back(byte);
    }
    return out;
}

void write(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps the stream from changing line feeds in the seeds. A file of the same name
    // is replaced. The folder must exist already, as opening a file doesn't create it.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeDatabaseSeeds(const fs::path& folder) {
    const zyn::test::SampleBackup sample = zyn::test::makeSampleBackup();
    // Keeps the first half only, so entries that point into the second half lie past the end.
    const Bytes halfSample(
        sample.transactionFile.begin(),
        sample.transactionFile.begin() + static_cast<long>(sample.transactionFile.size() / 2));
    // Eight pairs under four settings give seed-0 to seed-31. The order decides the numbers: the
    // empty pair is the fifth, so it makes seed-16 to seed-19, each just 18 bytes of settings and
    // length. A pair added in the middle renumbers all later seeds.
    const std::vector<std::pair<Bytes, Bytes>> databases = {
        {sample.listFile, sample.transactionFile},
        {sample.listFile, halfSample},
        {sample.listFile, smallTransactionFile()},
        {zyn::test::longTextListDatabase(300, 40),
         zyn::test::longTextTransactionDatabase(600, zyn::test::LongTextLayout::Interleaved, 300)},
        {Bytes{}, Bytes{}},
        {sample.listFile, zeroedSector(sample.transactionFile)},
        {sample.listFile, repeatedSector(sample.transactionFile)},
        {lineFeedsAsCrLf(sample.listFile), lineFeedsAsCrLf(sample.transactionFile)},
    };
    int number = 0;
    for (const auto& [listFile, transactionFile] : databases) {
        for (const zyn::fuzz::SettingsBytes& settings : kSettings) {
            const Bytes input = zyn::fuzz::packDatabaseInput(settings, listFile, transactionFile);
            write(folder / ("seed-" + std::to_string(number++)),
                  std::string(input.begin(), input.end()));
        }
    }
}

void writeOptionSeeds(const fs::path& folder) {
    // Two settings are given explicit values, so that the options text made from them can be set
    // beside the one made from default settings further down.
    zyn::ExportSettings settings;
    settings.clearedOnly = true;
    settings.monthFirst = false;
    // Mixes generated texts with hand-written ones that hold edge cases: a quote never closed, a
    // tab and double spaces inside a name, an empty quoted value, and a last option without its
    // value. The seven texts become seed-0 to seed-6.
    const std::vector<std::string> texts = {
        zyn::buildUsageText("zynexport"),
        "-from 28/02/2001 -to 13/04/2001 -d day -D . -c -a \"US Checking\" "
        "-l \"C:\\Program Files\\Palm\\UserId\\Backup\\\"",
        "-a \"US  Checking\t Account\" -y 2 -s - -h . -r",
        "-a \"never closed -c",
        "-d Month -y 3 -o -c -q \"\" -D ,x -from 1/2/2003 -to",
        zyn::optionsFileText(settings, "/home/user/Palm Backup/"),
        zyn::optionsFileText(zyn::ExportSettings{}, ""),
    };
    int number = 0;
    for (const std::string& text : texts)
        write(folder / ("seed-" + std::to_string(number++)), text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zyn_fuzz_seeds FOLDER\n";
        return 2;
    }
    const fs::path root = argv[1];
    // Both folders are made before any seed is written. Existing folders are kept with their
    // contents, so seeds of an earlier run stay unless a new one has the same name.
    fs::create_directories(root / "fuzz_databases");
    fs::create_directories(root / "fuzz_options");
    writeDatabaseSeeds(root / "fuzz_databases");
    writeOptionSeeds(root / "fuzz_options");
    return 0;
}
