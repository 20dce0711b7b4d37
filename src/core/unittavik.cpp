#include "unittavik.h"

#include <chrono>
#include <cstring>
#include <random>

namespace unittavik {

RAUM A;
RAUM B;

ZAHL X;
ZAHL Y;
ZAHL XA;
ZAHL YA;
ZAHL N;

void clearField(RAUM &field) { std::memset(field.cells, 0, sizeof field.cells); }

void copyField(const RAUM &from, RAUM &to) { std::memcpy(to.cells, from.cells, sizeof from.cells); }

// Builds one ring with the values 1 to length: the anchor gets node 1, the
// cursor and N end on the last node.
static void ring(ZAHL &anchor, ZAHL &cursor, std::int32_t length)
{
    std::int32_t Z = 1;
    N = new INHALT {Z, nullptr, nullptr};
    anchor = cursor = N;
    do {
        ++Z;
        N = new INHALT {Z, cursor, nullptr};
        cursor->N = N;
        cursor = N;
    } while (Z != length);
    cursor->N = anchor; // close the ring
    anchor->V = cursor;
}

void AUFBAU()
{
    ring(XA, X, Columns);
    ring(YA, Y, Rows);
}

// Frees the nodes from p up to the one before the anchor, reading each
// successor before its node goes.
static void release(ZAHL p, ZAHL anchor)
{
    while (p != nullptr) {
        ZAHL next = p->N == anchor ? nullptr : p->N;
        delete p;
        p = next;
    }
}

void ABBAUX(ZAHL X) { release(X, XA); }

void ABBAUY(ZAHL Y) { release(Y, YA); }

bool NEU(const RAUM &R, const INHALT &X, const INHALT &Y)
{
    // The column-major layout keeps the three cells of one column next to
    // each other unless the row ring wraps.
    const bool *left = &R.cells[(X.V->I - 1) * Rows];
    const bool *middle = &R.cells[(X.I - 1) * Rows];
    const bool *right = &R.cells[(X.N->I - 1) * Rows];
    const int above = Y.V->I - 1, here = Y.I - 1, below = Y.N->I - 1;

    const int Z = left[above] + middle[above] + right[above] + left[here] + right[here] + left[below]
        + middle[below] + right[below];
    // A tie at four keeps the state; that is the same as counting the cell
    // itself and asking for a majority of the nine.
    return Z + middle[here] >= 5;
}

void SPIEL(const RAUM &VON, RAUM &NACH)
{
    // Row by row, and within a row column by column along the column ring.
    // Each cell's nine-cell count is the sum of three column counts (left,
    // own, right), and neighbouring cells share two of them, so the walk
    // carries the counts along and reads each column of the row only once:
    // the same decision as NEU, at a third of the reads. The cursors run as
    // locals, which stay in registers, and are handed back at the end.
    ZAHL y = YA;
    do {
        const int above = y->V->I - 1, here = y->I - 1, below = y->N->I - 1;
        const auto column = [&](ZAHL p) {
            const bool *s = &VON.cells[(p->I - 1) * Rows];
            return s[above] + s[here] + s[below];
        };
        int left = column(XA->V), middle = column(XA);
        ZAHL x = XA;
        do {
            const int right = column(x->N);
            NACH(x->I, y->I) = left + middle + right >= 5;
            left = middle;
            middle = right;
            x = x->N;
        } while (x != XA);
        y = y->N;
    } while (y != YA);
    X = XA;
    Y = YA;
}

void ZUFALL(RAUM &VON, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    for (int y = 1; y <= Rows; ++y)
        for (int x = 1; x <= Columns; ++x)
            VON(x, y) = (generator() >> 31) == 0; // the top bit is the coin
}

void ZUFALL(RAUM &VON)
{
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    ZUFALL(VON, static_cast<std::uint32_t>(ticks.count()));
}

} // namespace unittavik
