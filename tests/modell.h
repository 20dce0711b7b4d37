// Plain references the tests hold the program to.
#pragma once

#include "unittavik.h"

#include <algorithm>
#include <cstring>

namespace modell {

using unittavik::RAUM;
using unittavik::Spalten;
using unittavik::Zeilen;

// The next generation of a field, by plain modular arithmetic.
inline RAUM schritt(const RAUM &r)
{
    RAUM n;
    for (int x = 0; x < Spalten; ++x)
        for (int y = 0; y < Zeilen; ++y) {
            int lebend = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    lebend += r((x + dx + Spalten) % Spalten + 1, (y + dy + Zeilen) % Zeilen + 1);
            n(x + 1, y + 1) = lebend >= 5;
        }
    return n;
}

inline bool gleich(const RAUM &a, const RAUM &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline int lebende(const RAUM &r)
{
    return static_cast<int>(std::count(r.Zelle, r.Zelle + Spalten * Zeilen, true));
}

} // namespace modell
