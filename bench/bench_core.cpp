// One generation of the majority step, alone and with the copy back into A.
#include "unittavik.h"

#include <benchmark/benchmark.h>

using namespace unittavik;

namespace {

struct Ringe {
    Ringe()
    {
        AUFBAU();
        ZUFALL(A, 2026);
    }
    ~Ringe()
    {
        ABBAUX(XA);
        ABBAUY(YA);
    }
};

void BM_Spiel(benchmark::State &state)
{
    Ringe ringe;
    for (auto _ : state) {
        SPIEL(A, B);
        benchmark::DoNotOptimize(B);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Spiel);

void BM_SpielUndKopie(benchmark::State &state)
{
    Ringe ringe;
    for (auto _ : state) {
        SPIEL(A, B);
        kopieren(B, A);
        benchmark::DoNotOptimize(A);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpielUndKopie);

} // namespace
