// The maximum backup: loading and both exports, each beside its floor, the plain file
// work that the same bytes need at least.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "backup_on_disk.h"
#include "db/list_database.h"
#include "db/transaction_database.h"

namespace zyn::bench {
namespace {

// Opening at the end makes tellg() the file's size, so the buffer is allocated once and filled by
// a single read after seeking back. The path must name a file that can be opened, because the size
// is taken without a check.
std::vector<char> readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Each kept line still has its CR LF, so the sum is the full byte count of the export and nothing
// has to be added per line.
std::size_t totalSize(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size();
    return size;
}

// The library wants the total over the whole run, not a rate: 10 iterations of 5,000 bytes give
// 50,000. Call it after the loop, when the iteration count is final.
void setBytes(benchmark::State& state, std::size_t bytesPerIteration) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytesPerIteration));
}

void LoadBackup(benchmark::State& state) {
    // Fetched before the loop, so that building the backup on first use is not timed.
    const BackupOnDisk& backup = backupOnDisk();
    for (auto _ : state) {
        auto listDb = std::make_unique<ListDatabase>();
        auto transactionDb = std::make_unique<TransactionDatabase>();
        benchmark::DoNotOptimize(listDb->load(backup.listPath).ok());
        benchmark::DoNotOptimize(transactionDb->load(backup.transactionPath).ok());
        // Both databases are freed while the clock is stopped. Without the explicit resets they
        // would be destroyed at the end of the loop body, inside the timed part.
        state.PauseTiming();
        listDb.reset();
        transactionDb.reset();
        state.ResumeTiming();
    }
    setBytes(state, backup.inputBytes);
}

void ReadBackupBytes(benchmark::State& state) {
    const BackupOnDisk& backup = backupOnDisk();
    for (auto _ : state) {
        // Unlike the databases in LoadBackup, these buffers are freed within the timed part.
        std::vector<char> list = readWhole(backup.listPath);
        std::vector<char> transactions = readWhole(backup.transactionPath);
        benchmark::DoNotOptimize(list.data());
        benchmark::DoNotOptimize(transactions.data());
    }
    setBytes(state, backup.inputBytes);
}

void CsvExport(benchmark::State& state) {
    const BackupOnDisk& backup = backupOnDisk();
    for (auto _ : state) {
        // The databases were loaded when the backup was built, so only the export is timed. Every
        // iteration writes to the same file name.
        if (!exportBackup(backup, {true, false}, "export.csv"))
            state.SkipWithError("export failed");
    }
    setBytes(state, totalSize(backup.csvLines));
}

// The lines written through one buffered stream, as a replaced file is.
void writeLinesBuffered(benchmark::State& state, const std::vector<std::string>& lines,
                        const std::string& path) {
    for (auto _ : state) {
        // The stream is opened and destroyed within each iteration, so truncating, the last flush
        // and closing all count towards the floor.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    setBytes(state, totalSize(lines));
}

void CsvLinesBuffered(benchmark::State& state) {
    const BackupOnDisk& backup = backupOnDisk();
    // The floor has its own file name, so it does not overwrite what CsvExport writes.
    writeLinesBuffered(state, backup.csvLines, backup.outputPath("floor.csv"));
}

void QifExport(benchmark::State& state) {
    const BackupOnDisk& backup = backupOnDisk();
    for (auto _ : state) {
        if (!exportBackup(backup, {false, true}, "export.qif"))
            state.SkipWithError("export failed");
    }
    setBytes(state, totalSize(backup.qifLines));
}

void QifLinesBuffered(benchmark::State& state) {
    const BackupOnDisk& backup = backupOnDisk();
    writeLinesBuffered(state, backup.qifLines, backup.outputPath("floor.qif"));
}

void OfxExport(benchmark::State& state) {
    const BackupOnDisk& backup = backupOnDisk();
    for (auto _ : state) {
        // The third value selects OFX; the two-value requests above leave it at its default,
        // false.
        if (!exportBackup(backup, {false, false, true}, "export.ofx"))
            state.SkipWithError("export failed");
    }
    setBytes(state, totalSize(backup.ofxLines));
}

void OfxLinesBuffered(benchmark::State& state) {
    const BackupOnDisk& backup = backupOnDisk();
    writeLinesBuffered(state, backup.ofxLines, backup.outputPath("floor.ofx"));
}

}  // namespace

// UseRealTime adds "/real_time" to the reported name, and the summary in main.cpp looks the cases
// up by that full name. If a function is renamed here without changing the table there, its ratio
// is left out silently.
BENCHMARK(LoadBackup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadBackupBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CsvExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CsvLinesBuffered)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QifExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QifLinesBuffered)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OfxExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OfxLinesBuffered)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace zyn::bench
