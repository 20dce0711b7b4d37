#include "clusters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <tuple>
#include <utility>

using unittavik::Columns;
using unittavik::Rows;

namespace batch {

namespace {

using Column = std::uint32_t; // a column's 24 cells, row y in bit y
constexpr Column full = (Column {1} << Rows) - 1;
// A column of the torus holds at most 12 runs, each ended by a cell of the
// other kind.
constexpr int MaxRuns = Rows / 2;

Column columnOf(const PackedField &field, int x)
{
    const int at = x * Rows, word = at / 64, bit = at % 64;
    std::uint64_t c = field.words[word] >> bit;
    if (bit > 64 - Rows)
        c |= field.words[word + 1] << (64 - bit);
    return static_cast<Column>(c) & full;
}

// The column turned round so that row s comes to row 0, and back.
Column turned(Column c, int s) { return s == 0 ? c : ((c >> s) | (c << (Rows - s))) & full; }
Column turnedBack(Column c, int s) { return s == 0 ? c : ((c << s) | (c >> (Rows - s))) & full; }

int cellsOf(Column c)
{
    int n = 0;
    for (; c; c &= c - 1)
        ++n;
    return n;
}

// The runs of set cells down a column, the last row joining the first: as
// masks, in runs; returns how many.
int runsOf(Column c, Column *runs)
{
    if (c == 0)
        return 0;
    if (c == full) {
        runs[0] = full;
        return 1;
    }
    // Turned so that a clear cell becomes the last row, no run crosses the
    // column's end.
    const int clear = std::countr_zero(~c & full), s = (clear + 1) % Rows;
    Column r = turned(c, s);
    int n = 0;
    while (r) {
        const Column low = r & (~r + 1);
        const Column run = r & ~(r + low);
        runs[n++] = turnedBack(run, s);
        r &= ~run;
    }
    return n;
}

// The components of the set cells of the columns: the runs of each column,
// joined with the runs they touch in the next column (the last column's in
// the first).
struct Components {
    std::array<Column, Columns * MaxRuns> runs;
    std::array<int, Columns + 1> first; // column x's runs: first[x] to first[x + 1] - 1
    std::array<int, Columns * MaxRuns> parent;
    std::array<int, Columns * MaxRuns> cells;

    int root(int i)
    {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }

    void join(int a, int b)
    {
        a = root(a);
        b = root(b);
        if (a == b)
            return;
        if (cells[a] < cells[b])
            std::swap(a, b);
        parent[b] = a;
        cells[a] += cells[b];
    }

    // The number of components and the cells of the largest.
    std::pair<int, int> count(const std::array<Column, Columns> &columns)
    {
        int n = 0;
        for (int x = 0; x < Columns; ++x) {
            first[x] = n;
            n += runsOf(columns[x], &runs[n]);
        }
        first[Columns] = n;
        for (int i = 0; i < n; ++i) {
            parent[i] = i;
            cells[i] = cellsOf(runs[i]);
        }
        for (int x = 0; x < Columns; ++x) {
            const int next = (x + 1) % Columns;
            for (int a = first[x]; a < first[x + 1]; ++a)
                for (int b = first[next]; b < first[next + 1]; ++b)
                    if (runs[a] & runs[b])
                        join(a, b);
        }
        int components = 0, largest = 0;
        for (int i = 0; i < n; ++i)
            if (parent[i] == i) {
                ++components;
                largest = std::max(largest, cells[i]);
            }
        return {components, largest};
    }
};

} // namespace

Clusters clusters(const PackedField &field)
{
    std::array<Column, Columns> live, dead;
    for (int x = 0; x < Columns; ++x) {
        live[x] = columnOf(field, x);
        dead[x] = ~live[x] & full;
    }
    Components components;
    Clusters c;
    std::tie(c.live, c.largestLive) = components.count(live);
    std::tie(c.dead, c.largestDead) = components.count(dead);
    return c;
}

} // namespace batch
