// What the record of a run adds to a tick: one generation fed to the record,
// alone and with the history that keeps generations as one step of undo,
// the whole of a tick's work without the window (the step, the copy back,
// the record, the history), the words a panel shows of the run, the heap a
// full history takes, and what keeping every generation of a run for
// "Vorige Generation" costs: heap per 1000 generations, and a step back.
#include "history.h"
#include "rings.h"
#include "run.h"
#include "unittavik.h"
#include "words.h"

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace unittavik;

namespace {

// Three fields that differ in their last two cells only, fed in turn: the
// run never ends, and comparing a generation with the two before it reads
// every byte, the most the comparison can cost.
std::array<RAUM, 3> lateDifferences()
{
    std::array<RAUM, 3> f;
    ZUFALL(f[0], 2026);
    f[1] = f[0];
    f[2] = f[0];
    f[1].cells[Columns * Rows - 1] = !f[1].cells[Columns * Rows - 1];
    f[2].cells[Columns * Rows - 2] = !f[2].cells[Columns * Rows - 2];
    return f;
}

void BM_RunAdvance(benchmark::State &state)
{
    const auto fields = lateDifferences();
    RunRecord run(fields[0]);
    std::size_t i = 0;
    for (auto _ : state) {
        i = i == 2 ? 0 : i + 1;
        run.advance(fields[i]);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(BM_RunAdvance);

// As the window would: the run before the generation copied for the
// history, which keeps it only where a new step begins.
void BM_RunAdvanceAndHistory(benchmark::State &state)
{
    const auto fields = lateDifferences();
    RunRecord run(fields[0]);
    FieldHistory history;
    std::size_t i = 0;
    for (auto _ : state) {
        i = i == 2 ? 0 : i + 1;
        const RunRecord before = run;
        run.advance(fields[i]);
        history.generation(before, run);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(BM_RunAdvanceAndHistory);

// The step, the copy back into A, the record and the history, on a field
// whose run goes on: stripes that flip (every cell changes, the end long
// known) and random noise restarted every 16 generations (before it ends).
void BM_GenerationRecorded(benchmark::State &state)
{
    const Rings rings;
    const bool stripes = state.range(0) == 1;
    RAUM start;
    if (stripes) {
        for (int x = 1; x <= Columns; ++x)
            for (int y = 1; y <= Rows; ++y)
                start(x, y) = x % 2 == 0;
    } else {
        ZUFALL(start, 2026);
    }
    copyField(start, A);
    RunRecord run(A);
    FieldHistory history;
    for (auto _ : state) {
        if (!stripes && run.generation() == 16) {
            copyField(start, A);
            run.start(A);
        }
        SPIEL(A, B);
        copyField(B, A);
        const RunRecord before = run;
        run.advance(A);
        history.generation(before, run);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(BM_GenerationRecorded)->Arg(0)->Arg(1);

// The four lines of a panel: generation, live cells, cells changed, end.
void BM_PanelWords(benchmark::State &state)
{
    RAUM field;
    ZUFALL(field, 2026);
    RunRecord run(field);
    for (int g = 0; g < 40; ++g) {
        RAUM next;
        ZUFALL(next, static_cast<std::uint32_t>(g));
        run.advance(g < 20 ? next : run.field());
    }
    for (auto _ : state) {
        std::string line = words::generation(run.generation());
        line += words::alive(run.alive());
        line += words::changed(run.changed());
        line += words::end(run.end());
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_PanelWords);

// The heap a full history takes: 1000 steps, every other one a Zufall and
// every other one the run of generations after it, each of range(0)
// generations (30: as long as a random field's run; 4096: as long as the
// series keep), every generation a cell changed. Counted by glibc's
// allocator, as live bytes.
void BM_HistoryMemory(benchmark::State &state)
{
#ifdef __GLIBC__
    const auto generations = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        {
            RAUM field;
            unittavik::clearField(field);
            RunRecord run(field);
            FieldHistory history;
            for (std::size_t step = 0; step < FieldHistory::depth / 2; ++step) {
                history.begin(run);
                ZUFALL(field, static_cast<std::uint32_t>(step));
                history.end(field);
                run.start(field);
                for (int g = 0; g < generations; ++g) {
                    const RunRecord previous = run;
                    field.cells[g % (Columns * Rows)] = !field.cells[g % (Columns * Rows)];
                    run.advance(field);
                    history.generation(previous, run);
                }
            }
            state.counters["bytes"] = static_cast<double>(mallinfo2().uordblks - before);
        }
    }
#else
    state.SkipWithError("needs glibc's mallinfo2");
#endif
}
BENCHMARK(BM_HistoryMemory)->Arg(30)->Arg(4096)->Iterations(1)->Unit(benchmark::kMillisecond);

// A run of range(0) generations that never ends, each kept: the heap the
// record holds at its end, as bytes per 1000 generations (live bytes by
// glibc's allocator), and the time a generation takes, keeping included.
void BM_KeptGenerations(benchmark::State &state)
{
#ifdef __GLIBC__
    const auto generations = state.range(0);
    const auto fields = lateDifferences();
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        RunRecord run(fields[0]);
        for (std::int64_t g = 1; g <= generations; ++g)
            run.advance(fields[std::size_t(g % 3)]);
        benchmark::DoNotOptimize(run);
        state.counters["bytesPer1000"]
            = static_cast<double>(mallinfo2().uordblks - before) * 1000.0 / static_cast<double>(generations);
        state.counters["kept"] = static_cast<double>(run.keptCount());
    }
    state.SetItemsProcessed(state.iterations() * generations);
#else
    state.SkipWithError("needs glibc's mallinfo2");
#endif
}
BENCHMARK(BM_KeptGenerations)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One step back through a run of 100000 kept generations, and forward again
// by the same generation fed to the record.
void BM_StepBackAndForward(benchmark::State &state)
{
    const auto fields = lateDifferences();
    RunRecord run(fields[0]);
    for (std::int64_t g = 1; g <= 100000; ++g)
        run.advance(fields[std::size_t(g % 3)]);
    for (auto _ : state) {
        run.back();
        run.advance(fields[std::size_t(run.last() % 3)]);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(BM_StepBackAndForward);

} // namespace
