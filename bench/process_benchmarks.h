#pragma once

namespace zyn::bench {

// The end-to-end cases: the built zynexport run as a child process on the maximum
// backup (--list, the CSV export, the QIF export), each beside its floor program run
// the same way, and --list on the backup damaged three ways beside --list on it
// undamaged, `runs` times in alternating order. Prints the medians, the ratios
// against the floors and the peaks against the input files.
void runProcessBenchmarks(int runs);

}  // namespace zyn::bench
