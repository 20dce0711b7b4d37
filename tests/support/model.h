// Plain references the tests hold the program to.
#pragma once

#include "unittavik.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace model {

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

// The next generation of a field, by plain modular arithmetic.
inline RAUM step(const RAUM &r)
{
    RAUM n;
    for (int x = 0; x < Columns; ++x)
        for (int y = 0; y < Rows; ++y) {
            int live = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    live += r((x + dx + Columns) % Columns + 1, (y + dy + Rows) % Rows + 1);
            n(x + 1, y + 1) = live >= 5;
        }
    return n;
}

inline bool equal(const RAUM &a, const RAUM &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline int alive(const RAUM &r)
{
    return static_cast<int>(std::count(r.cells, r.cells + Columns * Rows, true));
}

// A field with the given cells alive, each given 1-based as (x, y).
template <class Cells> RAUM fieldOf(const Cells &live)
{
    RAUM r;
    unittavik::clearField(r);
    for (const auto &[x, y] : live)
        r(x, y) = true;
    return r;
}

// A field as text, a line a row: '#' alive, '.' dead.
inline std::string text(const RAUM &r)
{
    std::string s;
    for (int y = 1; y <= Rows; ++y) {
        for (int x = 1; x <= Columns; ++x)
            s += r(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// A random field of a seed at a density of permille thousandths, drawn on
// its own as the README defines it: std::mt19937 from the seed, a 32-bit
// output a cell row by row, alive below floor(permille * 2^32 / 1000).
inline RAUM drawnField(std::uint32_t seed, int permille)
{
    std::mt19937 generator(seed);
    const std::uint64_t below = std::uint64_t(permille) * 4294967296ULL / 1000;
    RAUM r;
    for (int y = 1; y <= Rows; ++y)
        for (int x = 1; x <= Columns; ++x)
            r(x, y) = generator() < below;
    return r;
}

// The boundary length counted cell by cell: unlike neighbours across and
// down, the wrap included.
inline int boundary(const RAUM &r)
{
    int n = 0;
    for (int x = 1; x <= Columns; ++x)
        for (int y = 1; y <= Rows; ++y)
            n += (r(x, y) != r(x % Columns + 1, y)) + (r(x, y) != r(x, y % Rows + 1));
    return n;
}

} // namespace model
