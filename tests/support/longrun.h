// A field whose run is long: the boundary between two patterns of diagonal
// stripes wanders for 171 generations before it settles. The tests and the
// benchmarks of the animation export share it.
#pragma once

#include "unittavik.h"

inline unittavik::RAUM longRun()
{
    unittavik::RAUM f;
    for (int x = 1; x <= unittavik::Columns; ++x)
        for (int y = 1; y <= unittavik::Rows; ++y)
            f(x, y) = x + y <= 16 ? (x + y / 2) % 2 == 0 : (x - y + 100) % 4 < 2;
    return f;
}
