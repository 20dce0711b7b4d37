// Plain references the tests hold the program to.
#pragma once

#include "unittavik.h"

#include <algorithm>
#include <cstring>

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

} // namespace model
