// How long the pattern reader takes: for a whole field written by tavik,
// and for the largest inputs it reads or refuses. The reader reads no more than
// 1 MiB; the window reads a file no further than that and a byte.
#include "deeptree.h"
#include "pattern.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

unittavik::RAUM noise()
{
    std::mt19937 random(1);
    unittavik::RAUM f;
    for (bool &cell : f.cells)
        cell = random() & 1;
    return f;
}

void read(benchmark::State &state, const std::string &text, bool ok)
{
    for (auto _ : state) {
        // Not const: Google Benchmark 1.8 (Debian 13) deprecates DoNotOptimize
        // on a const reference.
        pattern::Reading r = pattern::read(text);
        if (r.ok != ok)
            state.SkipWithError("unexpected outcome");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// A random field, as Ctrl+C copies it.
void BM_ReadWholeField(benchmark::State &state) { read(state, pattern::writeRle(noise()), true); }
BENCHMARK(BM_ReadWholeField);

void BM_WriteWholeField(benchmark::State &state)
{
    const unittavik::RAUM f = noise();
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern::writeRle(f));
}
BENCHMARK(BM_WriteWholeField);

// The largest RLE read to its end: 1 MiB of runs of live cells, lines of
// 70 characters, with no closing '!', which is read as far as it goes.
// Every run is placed twice (once to learn the size, once to place it).
std::string unterminated()
{
    std::string text;
    while (text.size() + 71 <= pattern::maxInput) {
        for (int i = 0; i < 14; ++i)
            text += "12o3b";
        text += '\n';
    }
    text.resize(pattern::maxInput, ' ');
    return text;
}
void BM_ReadLargestUnterminated(benchmark::State &state) { read(state, unterminated(), true); }
BENCHMARK(BM_ReadLargestUnterminated)->Unit(benchmark::kMillisecond);

// The deepest macrocell tree in 1 MiB (deeptree.h). Read, with the
// torus's share placed and the rest counted as dropped.
std::string deepTree(bool broken) { return deepMacrocellTree() + (broken ? "x\n" : ""); }
void BM_ReadLargestMacrocellClipped(benchmark::State &state) { read(state, deepTree(false), true); }
BENCHMARK(BM_ReadLargestMacrocellClipped)->Unit(benchmark::kMillisecond);

// The same tree with a line at its end that is no node: refused there.
void BM_RefuseLargestMacrocell(benchmark::State &state) { read(state, deepTree(true), false); }
BENCHMARK(BM_RefuseLargestMacrocell)->Unit(benchmark::kMillisecond);

// 1 MiB of Life 1.06 cells, nearly all of them far off the torus.
void BM_ReadLargestLife106(benchmark::State &state)
{
    std::string text = "#Life 1.06\n";
    for (int i = 0; text.size() < pattern::maxInput - 20; ++i)
        text += std::to_string(i % 2000 - 1000) + ' ' + std::to_string(i % 30 - 15) + '\n';
    read(state, text, true);
}
BENCHMARK(BM_ReadLargestLife106)->Unit(benchmark::kMillisecond);

// 1 MiB of comments, a header and then a character that is no cell.
void BM_RefuseLargestCommentedGarbage(benchmark::State &state)
{
    std::string text;
    while (text.size() < pattern::maxInput - 100)
        text += "#C a comment line of some length, as long pattern files carry them ...\n";
    text += "x = 3, y = 1\n3o?";
    read(state, text, false);
}
BENCHMARK(BM_RefuseLargestCommentedGarbage)->Unit(benchmark::kMillisecond);

// A rule of a million characters, as a careless paste brings one: the
// pattern is read, and the rule's text goes no further than a message
// quotes of it.
void BM_ReadHugeRule(benchmark::State &state)
{
    read(state, "x = 1, y = 1, rule = B3/S" + std::string(1000000, '2') + "\no!\n", true);
}
BENCHMARK(BM_ReadHugeRule)->Unit(benchmark::kMillisecond);

// One byte over the limit: refused without a look at the text.
void BM_RefuseOneByteTooMany(benchmark::State &state)
{
    read(state, std::string(pattern::maxInput + 1, 'o'), false);
}
BENCHMARK(BM_RefuseOneByteTooMany);

} // namespace

BENCHMARK_MAIN();
