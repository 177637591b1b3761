// Runs the end-to-end cases (zynexport as a child process), then the in-process
// benchmarks, then prints each in-process case against its floor and the peak heap of
// one load with both exports against the input files' size.
//
// --process_runs=N sets the runs of each end-to-end case (9 unless given; 0 leaves
// them out); every other argument goes to Google Benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backup_on_disk.h"
#include "db/list_database.h"
#include "db/transaction_database.h"
#include "heap_counter.h"
#include "process_benchmarks.h"

namespace zyn::bench {
namespace {

// The console reporter, also keeping the processor seconds per iteration of every
// case: on a shared machine they vary less than the elapsed time, and with the page
// cache warm every case here keeps the processor busy (system time included).
class KeepingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                // Of several repetitions the fastest was disturbed least.
                const double perIteration =
                    run.cpu_accumulated_time / static_cast<double>(run.iterations);
                const auto [kept, added] = seconds.emplace(run.benchmark_name(), perIteration);
                if (!added) kept->second = std::min(kept->second, perIteration);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

struct Goal {
    const char* what;
    const char* caseName;
    const char* floorName;
    double limit;
};

constexpr Goal kGoals[] = {
    {"loading both databases / reading their bytes", "LoadBackup/real_time",
     "ReadBackupBytes/real_time", 2.0},
    {"CSV export / the same bytes, buffered", "CsvExport/real_time", "CsvLinesBuffered/real_time",
     2.0},
    {"QIF export / the same bytes, buffered", "QifExport/real_time", "QifLinesBuffered/real_time",
     2.0},
    {"OFX export / the same bytes, buffered", "OfxExport/real_time", "OfxLinesBuffered/real_time",
     2.5},
};

// The heap's peak over one load of both databases and both exports, beyond what was in
// use before.
std::size_t peakHeapOfLoadAndExports(const BackupOnDisk& backup) {
    resetHeapPeak();
    const std::size_t before = heapBytesInUse();
    {
        auto listDb = std::make_unique<ListDatabase>();
        auto transactionDb = std::make_unique<TransactionDatabase>();
        listDb->load(backup.listPath);
        transactionDb->load(backup.transactionPath);
        exportBackup(backup, {true, false}, "peak.csv");
        exportBackup(backup, {false, true}, "peak.qif");
        exportBackup(backup, {false, false, true}, "peak.ofx");
    }
    return heapPeakBytes() - before;
}

void printSummary(const KeepingReporter& reporter) {
    std::printf("\nRatios against the floors:\n");
    for (const Goal& goal : kGoals) {
        const auto measured = reporter.seconds.find(goal.caseName);
        const auto floor = reporter.seconds.find(goal.floorName);
        if (measured == reporter.seconds.end() || floor == reporter.seconds.end()) continue;
        const double ratio = measured->second / floor->second;
        const bool met = ratio <= goal.limit;
        std::printf("  %-50s %6.2f  (goal: at most %.1f) %s\n", goal.what, ratio, goal.limit,
                    met ? "met" : "MISSED");
    }

    const BackupOnDisk& backup = backupOnDisk();
    const std::size_t peak = peakHeapOfLoadAndExports(backup);
    const double ratio = static_cast<double>(peak) / static_cast<double>(backup.inputBytes);
    const bool met = ratio < 3.0;
    std::printf(
        "\nPeak heap of loading both databases and both exports: %.1f MB,\n"
        "  %.2f times the input files' %.1f MB (goal: under 3) %s\n",
        static_cast<double>(peak) / 1e6, ratio, static_cast<double>(backup.inputBytes) / 1e6,
        met ? "met" : "MISSED");
    std::printf("  (%zu transactions)\n", backup.transactionDb.transactions().size());
}

// Takes --process_runs=N out of the arguments; the runs it asks for.
int takeProcessRuns(int& argc, char** argv) {
    constexpr const char* kFlag = "--process_runs=";
    int runs = 9;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0)
            runs = std::atoi(argv[i] + std::strlen(kFlag));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return runs;
}

}  // namespace
}  // namespace zyn::bench

int main(int argc, char** argv) {
    const int processRuns = zyn::bench::takeProcessRuns(argc, argv);
    if (processRuns > 0) zyn::bench::runProcessBenchmarks(processRuns);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zyn::bench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    zyn::bench::printSummary(reporter);
    return 0;
}
