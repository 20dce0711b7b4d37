// One generation of the majority step, alone and with the copy back into A.
#include "rings.h"
#include "unittavik.h"

#include <benchmark/benchmark.h>

using namespace unittavik;

namespace {

void BM_SPIEL(benchmark::State &state)
{
    const Rings rings;
    ZUFALL(A, 2026);
    for (auto _ : state) {
        SPIEL(A, B);
        benchmark::DoNotOptimize(B);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SPIEL);

void BM_SPIELAndCopy(benchmark::State &state)
{
    const Rings rings;
    ZUFALL(A, 2026);
    for (auto _ : state) {
        SPIEL(A, B);
        copyField(B, A);
        benchmark::DoNotOptimize(A);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SPIELAndCopy);

} // namespace
