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

void leeren(RAUM &F) { std::memset(F.Zelle, 0, sizeof F.Zelle); }

void kopieren(const RAUM &VON, RAUM &NACH) { std::memcpy(NACH.Zelle, VON.Zelle, sizeof VON.Zelle); }

// Builds one ring with the values 1 to Laenge: the anchor gets node 1, the
// cursor and N end on the last node.
static void ring(ZAHL &Anker, ZAHL &Cursor, std::int32_t Laenge)
{
    std::int32_t Z = 1;
    N = new INHALT {Z, nullptr, nullptr};
    Anker = Cursor = N;
    do {
        ++Z;
        N = new INHALT {Z, Cursor, nullptr};
        Cursor->N = N;
        Cursor = N;
    } while (Z != Laenge);
    Cursor->N = Anker; // close the ring
    Anker->V = Cursor;
}

void AUFBAU()
{
    ring(XA, X, Spalten);
    ring(YA, Y, Zeilen);
}

// Frees the nodes from p up to the one before the anchor, reading each
// successor before its node goes.
static void abbauen(ZAHL p, ZAHL Anker)
{
    while (p != nullptr) {
        ZAHL weiter = p->N == Anker ? nullptr : p->N;
        delete p;
        p = weiter;
    }
}

void ABBAUX(ZAHL X) { abbauen(X, XA); }

void ABBAUY(ZAHL Y) { abbauen(Y, YA); }

bool NEU(const RAUM &R, const INHALT &X, const INHALT &Y)
{
    // The column-major layout keeps the three cells of one column next to
    // each other unless the row ring wraps.
    const bool *links = &R.Zelle[(X.V->I - 1) * Zeilen];
    const bool *mitte = &R.Zelle[(X.I - 1) * Zeilen];
    const bool *rechts = &R.Zelle[(X.N->I - 1) * Zeilen];
    const int oben = Y.V->I - 1, hier = Y.I - 1, unten = Y.N->I - 1;

    const int Z = links[oben] + mitte[oben] + rechts[oben] + links[hier] + rechts[hier] + links[unten]
        + mitte[unten] + rechts[unten];
    // A tie at four keeps the state; that is the same as counting the cell
    // itself and asking for a majority of the nine.
    return Z + mitte[hier] >= 5;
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
        const int oben = y->V->I - 1, hier = y->I - 1, unten = y->N->I - 1;
        const auto spalte = [&](ZAHL p) {
            const bool *s = &VON.Zelle[(p->I - 1) * Zeilen];
            return s[oben] + s[hier] + s[unten];
        };
        int links = spalte(XA->V), mitte = spalte(XA);
        ZAHL x = XA;
        do {
            const int rechts = spalte(x->N);
            NACH(x->I, y->I) = links + mitte + rechts >= 5;
            links = mitte;
            mitte = rechts;
            x = x->N;
        } while (x != XA);
        y = y->N;
    } while (y != YA);
    X = XA;
    Y = YA;
}

void ZUFALL(RAUM &VON, std::uint32_t Saat)
{
    std::mt19937 Generator(Saat);
    for (int y = 1; y <= Zeilen; ++y)
        for (int x = 1; x <= Spalten; ++x)
            VON(x, y) = (Generator() >> 31) == 0; // the top bit is the coin
}

void ZUFALL(RAUM &VON)
{
    const auto Takt = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    ZUFALL(VON, static_cast<std::uint32_t>(Takt.count()));
}

} // namespace unittavik
