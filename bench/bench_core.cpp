// One generation of the majority step, alone and with the copy back into A.
#include "unittavik.h"

#include <benchmark/benchmark.h>

using namespace unittavik;

namespace {

struct Rings {
    Rings()
    {
        AUFBAU();
        ZUFALL(A, 2026);
    }
    ~Rings()
    {
        ABBAUX(XA);
        ABBAUY(YA);
    }
};

void BM_SPIEL(benchmark::State &state)
{
    Rings rings;
    for (auto _ : state) {
        SPIEL(A, B);
        benchmark::DoNotOptimize(B);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SPIEL);

void BM_SPIELAndCopy(benchmark::State &state)
{
    Rings rings;
    for (auto _ : state) {
        SPIEL(A, B);
        copyField(B, A);
        benchmark::DoNotOptimize(A);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SPIELAndCopy);

} // namespace
