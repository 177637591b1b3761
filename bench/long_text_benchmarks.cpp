// Files whose 65,535 entries all point into one long text: the load time must grow
// with the file's size, not with the entries times the text. Constant bytes per
// second over the sizes shows it.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "db/transaction_database.h"
#include "support/long_text_databases.h"
#include "support/temp_files.h"

namespace zyn::bench {
namespace {

void LoadLongText(benchmark::State& state, test::LongTextLayout layout) {
    const std::size_t textLength = static_cast<std::size_t>(state.range(0)) << 20;
    const test::Bytes file = test::longTextTransactionDatabase(textLength, layout);
    const test::TempFile onDisk(file, "ZYNTransDB.pdb");
    for (auto _ : state) {
        TransactionDatabase database;
        benchmark::DoNotOptimize(database.load(onDisk.path()).ok());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

}  // namespace

BENCHMARK_CAPTURE(LoadLongText, same_offset, test::LongTextLayout::SameOffset)
    ->RangeMultiplier(2)
    ->Range(1, 8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(LoadLongText, successive_offsets, test::LongTextLayout::SuccessiveOffsets)
    ->RangeMultiplier(2)
    ->Range(1, 8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace zyn::bench
