// The batch of random fields: its bit-sliced step against SPIEL, a
// generation each; fields run to their ends a second, on one thread and on
// every core; and the set of seven densities with 2000 fields each, from
// the first field drawn to the last table written, on one and two threads.
#include "batch.h"
#include "fieldstep.h"
#include "randomfield.h"
#include "report.h"
#include "rings.h"
#include "summary.h"
#include "unittavik.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

void BM_BatchStep(benchmark::State &state)
{
    PackedField a = batch::randomField(50000000, 500), b;
    for (auto _ : state) {
        batch::step(a, b);
        benchmark::DoNotOptimize(b);
        batch::step(b, a);
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(2 * state.iterations()); // generations
}
BENCHMARK(BM_BatchStep);

void BM_SpielStep(benchmark::State &state)
{
    const Rings rings;
    using namespace unittavik;
    batch::randomField(50000000, 500, A);
    for (auto _ : state) {
        SPIEL(A, B);
        benchmark::DoNotOptimize(B);
        SPIEL(B, A);
        benchmark::DoNotOptimize(A);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_SpielStep);

// Fields at one half run to their ends and described, without files: the
// argument is the number of threads, 0 for every core.
void BM_FieldsToTheirEnds(benchmark::State &state)
{
    batch::BatchOptions options;
    options.permilles = {500};
    options.to = 2000;
    options.threads = state.range(0) ? static_cast<unsigned>(state.range(0))
                                     : std::max(std::thread::hardware_concurrency(), 1u);
    for (auto _ : state)
        benchmark::DoNotOptimize(batch::runBatch(options));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(options.to));
    state.counters["threads"] = options.threads;
}
BENCHMARK(BM_FieldsToTheirEnds)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The set of seven densities, 2000 fields each, with its table of fields
// and its summary, as tavik --statistik 2000 --dichte
// 0.3,0.4,0.45,0.5,0.55,0.6,0.7 --felder FILE makes them.
void BM_SevenDensities(benchmark::State &state)
{
    batch::BatchOptions options;
    options.permilles = {300, 400, 450, 500, 550, 600, 700};
    options.to = 2000;
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const auto results = batch::runBatch(options);
        std::vector<batch::Summary> summaries;
        for (const auto &result : results)
            summaries.push_back(batch::summarize(result));
        benchmark::DoNotOptimize(batch::fieldsCsv(results));
        benchmark::DoNotOptimize(batch::summaryCsv(summaries));
    }
    state.SetItemsProcessed(state.iterations() * 7 * 2000);
}
BENCHMARK(BM_SevenDensities)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
