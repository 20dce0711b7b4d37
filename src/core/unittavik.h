// The automaton core: a majority vote (B5678/S45678) on an 80 x 24 torus.
//
// The torus wrap comes from two circular, doubly linked rings of coordinate
// nodes, one for the columns (1..80) and one for the rows (1..24): a cell's
// neighbours are reached by stepping to a node's predecessor or successor,
// never by wrapping arithmetic. The two cell fields and the rings are module
// state that lives for the whole run; the window reads and writes A and B
// directly. This library knows nothing of Qt.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unittavik {

inline constexpr int Columns = 80;
inline constexpr int Rows = 24;

// A cell field: 80 columns of 24 one-byte Booleans, column-major, so cell
// (x, y) is element (x - 1) * 24 + (y - 1). Coordinates are 1-based.
struct RAUM {
    bool cells[Columns * Rows];

    bool &operator()(int x, int y) { return cells[(x - 1) * Rows + (y - 1)]; }
    bool operator()(int x, int y) const { return cells[(x - 1) * Rows + (y - 1)]; }
};
static_assert(sizeof(RAUM) == 1920, "a field is one block of 1920 bytes");

// Sets every cell of field to dead, as one block.
void clearField(RAUM &field);
// Copies every cell of from into to, as one block.
void copyField(const RAUM &from, RAUM &to);

struct INHALT;
using ZAHL = INHALT *;

// One ring node: the coordinate I, the previous node V and the next node N.
struct INHALT {
    std::int32_t I;
    ZAHL V;
    ZAHL N;
};

// The current generation (shown and edited) and the next one (written by SPIEL).
extern RAUM A;
extern RAUM B;

// Column ring: anchor XA (I = 1) and cursor X. Row ring: anchor YA and cursor Y.
// N holds the node most recently allocated by AUFBAU.
extern ZAHL X;
extern ZAHL Y;
extern ZAHL XA;
extern ZAHL YA;
extern ZAHL N;

// Allocates and links both rings, one heap node per coordinate. Afterwards X
// points at column node 80, Y and N at row node 24.
void AUFBAU();
// Releases the column ring from node X to its last node (80); on XA, all 80.
void ABBAUX(ZAHL X);
// Releases the row ring from node Y to its last node (24); on YA, all 24.
void ABBAUY(ZAHL Y);

// The next state of cell R[X.I, Y.I]: alive exactly when at least 5 of the
// nine cells of its 3 x 3 neighbourhood, itself included, are alive.
bool NEU(const RAUM &R, const INHALT &X, const INHALT &Y);
// Writes the generation that follows VON into NACH (the two must differ).
// Walks the rings row by row and, within a row, column by column, and
// leaves the cursors X and Y at XA and YA.
void SPIEL(const RAUM &VON, RAUM &NACH);

// Overwrites every cell of VON with a fair coin toss, from a generator
// seeded afresh at each call with the millisecond tick counter.
void ZUFALL(RAUM &VON);
// The same with a given seed: equal seeds give equal fields.
void ZUFALL(RAUM &VON, std::uint32_t seed);

} // namespace unittavik
