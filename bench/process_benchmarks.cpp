/*
 * Times programs as child processes, each beside a reference command, its floor, that is run the
 * same way. damagedBackups writes three damaged copies of the backup, casesFor turns them and the
 * intact backup into pairs of commands, and runProcessBenchmarks runs the pairs round by round
 * before it prints rows, ratios and differences. Each Measured collects its own runs, so medians
 * and peaks can be asked for only once the rounds are over. The damaged folders have to outlive
 * the rounds, because the commands hold nothing but their paths.
 */
#include "process_benchmarks.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backup_on_disk.h"
#include "child_process.h"
#include "support/temp_files.h"

namespace zyn::bench {
namespace {

// One program measured over several runs.
struct Measured {
    // A damaged backup is read with exit code 4.
    explicit Measured(std::vector<std::string> programAndArguments, int exitCode = 0)
        : command(std::move(programAndArguments)), expectedExit(exitCode) {}

    std::vector<std::string> command;
    int expectedExit = 0;
    std::vector<ChildRun> runs;
    bool failed = false;

    // Keeps a failed run too, so its times still count in the median. The flag stays set once a
    // single run could not be measured or ended with another exit code than the expected one.
    void run() {
        const ChildRun one = runChild(command);
        failed = failed || !one.measured || one.exitCode != expectedExit;
        runs.push_back(one);
    }
    // Sorts a copy of one field, so the runs keep their order. Four values 1, 2, 3 and 10 give
    // middle 2 and (2 + 3) / 2 = 2.5; five values give the third. At least one run must have been
    // recorded, as an empty list has no middle.
    template <typename Value>
    double median(Value ChildRun::*field) const {
        std::vector<double> values;
        for (const ChildRun& one : runs) values.push_back(static_cast<double>(one.*field));
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }
    // The worst run counts here, not the median. The result is in units of 1e6 bytes, the same as
    // the input size it is later divided by: 10000 KB give 10.24.
    double peakMegabytes() const {
        long largest = 0;
        for (const ChildRun& one : runs) largest = std::max(largest, one.peakKilobytes);
        return static_cast<double>(largest) * 1024.0 / 1e6;
    }
};

// The two file names are set together or both null; null leaves the case out of the comparison of
// bytes.
struct ProcessCase {
    const char* name;
    const char* floorName;
    double wallGoal;         // at most this many times the floor's median wall time
    double peakGoal;         // a peak under this many times the input files' size (0: none)
    const char* outputFile;  // the file written, compared with the in-process export's
    const char* referenceFile;
    Measured program;
    Measured floor;
};

std::vector<std::string> zynexport(const BackupOnDisk& backup, std::vector<std::string> options) {
    std::vector<std::string> command = {ZYN_PROGRAM_PATH, "-l", backup.folder.withSeparator()};
    command.insert(command.end(), options.begin(), options.end());
    return command;
}

// cat reading both files, its output going nowhere.
std::vector<std::string> catProgram(const BackupOnDisk& backup) {
    return {ZYN_CAT_PATH, backup.listPath, backup.transactionPath};
}

// linesFile alone decides whether both names are appended, so outputFile must be given whenever
// linesFile is.
std::vector<std::string> floorProgram(const BackupOnDisk& backup, const char* mode,
                                      const char* linesFile = nullptr,
                                      const char* outputFile = nullptr) {
    std::vector<std::string> command = {ZYN_FLOOR_PATH, mode, backup.listPath,
                                        backup.transactionPath};
    if (linesFile != nullptr) {
        command.push_back(backup.outputPath(linesFile));
        command.push_back(backup.outputPath(outputFile));
    }
    return command;
}

// The maximum backup with its transaction file damaged as media damage it, each in a
// folder of its own: a zeroed 4 KB cluster, a sector repeated over the next, a sector
// inserted (every later record out of step with its entry).
struct DamagedBackup {
    const char* name;
    test::TempFolder folder;
};

std::vector<std::unique_ptr<DamagedBackup>> damagedBackups(const BackupOnDisk& backup) {
    const test::Bytes list = test::readFile(backup.listPath);
    const test::Bytes intact = test::readFile(backup.transactionPath);
    // In the middle of the data area, on a cluster boundary.
    const std::size_t middle = intact.size() / 2 / 4096 * 4096;
    // The offsets below stay inside the file only if it has at least 8192 bytes. With 1000000
    // bytes, 500000 / 4096 gives 122 whole clusters and middle is 499712.
    constexpr std::size_t kSector = 512;
    test::Bytes zeroed = intact;
    std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(middle),
              zeroed.begin() + static_cast<std::ptrdiff_t>(middle + 4096), 0);
    test::Bytes repeated = intact;
    // Overwrites the sector after middle, so the length and the place of all later bytes stay the
    // same.
    std::copy(intact.begin() + static_cast<std::ptrdiff_t>(middle),
              intact.begin() + static_cast<std::ptrdiff_t>(middle + kSector),
              repeated.begin() + static_cast<std::ptrdiff_t>(middle + kSector));
    test::Bytes inserted = intact;
    // The sector just before middle goes in a second time, which makes the file 512 bytes longer.
    inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(middle),
                    intact.begin() + static_cast<std::ptrdiff_t>(middle - kSector),
                    intact.begin() + static_cast<std::ptrdiff_t>(middle));
    std::vector<std::unique_ptr<DamagedBackup>> damaged;
    for (auto& [name, bytes] : {std::pair{"--list, a zeroed 4 KB cluster", &zeroed},
                                std::pair{"--list, a sector repeated", &repeated},
                                std::pair{"--list, a sector inserted", &inserted}}) {
        auto one = std::make_unique<DamagedBackup>();
        one->name = name;
        // The list file is copied undamaged, so a case differs from its floor in the transaction
        // file alone.
        one->folder.write("ZYNListDB.pdb", list);
        one->folder.write("ZYNTransDB.pdb", *bytes);
        damaged.push_back(std::move(one));
    }
    return damaged;
}

std::vector<ProcessCase> casesFor(const BackupOnDisk& backup,
                                  const std::vector<std::unique_ptr<DamagedBackup>>& damaged) {
    std::vector<ProcessCase> cases;
    cases.push_back({"zynexport --list", "cat of both files", 3.0, 1.5, nullptr, nullptr,
                     Measured(zynexport(backup, {"--list"})), Measured(catProgram(backup))});
    // The lines file has two uses: it is an argument of the floor program and the reference that
    // the program's output is compared with. The floor gets an output name of its own, so it can't
    // overwrite the file under comparison.
    const struct {
        const char* name;
        const char* option;
        const char* output;
        const char* lines;
        const char* floorOutput;
        double goal;
    } exports[] = {
        {"zynexport -b -o x.csv", "-o", "process.csv", "lines.csv", "floor-process.csv", 2.0},
        {"zynexport -b -q x.qif", "-q", "process.qif", "lines.qif", "floor-process.qif", 2.0},
        {"zynexport -b --ofx x.ofx", "--ofx", "process.ofx", "lines.ofx", "floor-process.ofx", 2.5},
    };
    for (const auto& one : exports) {
        cases.push_back(
            {one.name, "writes the bytes, buffered", one.goal, 2.0, one.output, one.lines,
             Measured(zynexport(backup, {"-b", one.option, backup.outputPath(one.output)})),
             Measured(floorProgram(backup, "write", one.lines, one.floorOutput))});
    }
    // The GnuCash book against the CSV export of the same backup: a database of the
    // books, whose GUIDs differ from run to run, so no bytes to compare.
    // A damaged backup is read without a rescan per damaged entry: against the same
    // backup undamaged.
    for (const auto& one : damaged) {
        // Exit code 4 is expected of the damaged side only; the floor must still end with 0. The
        // peak goal of 0.0 keeps these cases out of the peak ratios.
        cases.push_back(
            {one->name, "zynexport --list, undamaged", 3.0, 0.0, nullptr, nullptr,
             Measured({ZYN_PROGRAM_PATH, "-l", one->folder.withSeparator(), "--list"}, 4),
             Measured(zynexport(backup, {"--list"}))});
    }
    // The floor writes floor.csv and not process.csv, which has to keep the CSV case's own output
    // until the comparison after the rounds.
    cases.push_back(
        {"zynexport -b --gnucash x.gnucash", "zynexport -b -o x.csv", 3.0, 3.0, nullptr, nullptr,
         Measured(zynexport(backup, {"-b", "--gnucash", backup.outputPath("process.gnucash")})),
         Measured(zynexport(backup, {"-b", "-o", backup.outputPath("floor.csv")}))});
    return cases;
}

void printRow(const char* name, const Measured& measured) {
    std::printf(
        "  %-38s %9.1f %9.1f %10.0f %9.1f%s\n", name, measured.median(&ChildRun::wallSeconds) * 1e3,
        measured.median(&ChildRun::processorSeconds) * 1e3, measured.median(&ChildRun::minorFaults),
        measured.peakMegabytes(), measured.failed ? "  FAILED" : "");
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

}  // namespace

void runProcessBenchmarks(int runs) {
    const BackupOnDisk& backup = backupOnDisk();
    const std::vector<std::unique_ptr<DamagedBackup>> damaged = damagedBackups(backup);
    std::vector<ProcessCase> cases = casesFor(backup, damaged);
    Measured alone({ZYN_PROGRAM_PATH, "--version"});

    // One run of each first brings the programs and files into the page cache; the
    // measured runs then alternate which of a pair goes first.
    for (ProcessCase& one : cases) {
        // Started directly and not through Measured::run, so the warm-up enters neither the
        // medians nor the failure flag.
        runChild(one.program.command);
        runChild(one.floor.command);
    }
    for (int round = 0; round < runs; ++round) {
        for (ProcessCase& one : cases) {
            if (round % 2 == 0) {
                one.program.run();
                one.floor.run();
            } else {
                one.floor.run();
                one.program.run();
            }
        }
        alone.run();
    }

    std::printf(
        "End to end: child processes on the maximum backup, %d runs each; medians, and\n"
        "the largest peak resident set\n\n",
        runs);
    std::printf("  %-38s %9s %9s %10s %9s\n", "program", "wall ms", "cpu ms", "min. faults",
                "peak MB");
    for (const ProcessCase& one : cases) {
        printRow(one.name, one.program);
        // The temporary string lives until the end of this statement, so its pointer is valid
        // throughout the call.
        printRow((std::string("  floor: ") + one.floorName).c_str(), one.floor);
    }
    printRow("zynexport --version (the program alone)", alone);

    const double inputMegabytes = static_cast<double>(backup.inputBytes) / 1e6;
    std::printf("\nEnd-to-end ratios (input files: %.2f MB):\n", inputMegabytes);
    for (const ProcessCase& one : cases) {
        // The verdict uses the unrounded ratio: 3.004 is printed as 3.00 and still misses a goal
        // of 3.0. A ratio equal to the goal is met here, while the peak below has to stay under
        // its goal.
        const double wall =
            one.program.median(&ChildRun::wallSeconds) / one.floor.median(&ChildRun::wallSeconds);
        std::printf("  %-24s wall %5.2f x its floor (goal: at most %.1f) %s\n", one.name, wall,
                    one.wallGoal, verdict(wall <= one.wallGoal));
    }
    for (const ProcessCase& one : cases) {
        if (one.peakGoal == 0.0) continue;
        const double peak = one.program.peakMegabytes() / inputMegabytes;
        std::printf("  %-24s peak %5.2f x the input files (goal: under %.1f) %s\n", one.name, peak,
                    one.peakGoal, verdict(peak < one.peakGoal));
    }
    for (const ProcessCase& one : cases) {
        if (one.outputFile == nullptr) continue;
        // Both files are read after the last round, so this looks at what the final run left
        // behind. A difference is printed and changes no verdict.
        const bool same = test::readFile(backup.outputPath(one.outputFile)) ==
                          test::readFile(backup.outputPath(one.referenceFile));
        if (!same) std::printf("  %s: the output differs from the in-process export's\n", one.name);
    }
    std::printf("\n");
}

}  // namespace zyn::bench
