// A field packed a bit a cell: 240 bytes in place of 1920, so that the
// record of a run, of which the history keeps many, stays small, and so that
// counting and comparing cells reads 30 words. Without Qt.
#pragma once

#include "unittavik.h"

#include <array>
#include <cstdint>

struct PackedField {
    static constexpr int Words = unittavik::Columns * unittavik::Rows / 64;
    // Cell i of the field's bytes (column-major, as RAUM has them) is bit
    // i % 64 of word i / 64.
    std::array<std::uint64_t, Words> words;

    PackedField() = default;
    explicit PackedField(const unittavik::RAUM &field);
    void unpack(unittavik::RAUM &field) const;

    friend bool operator==(const PackedField &, const PackedField &) = default;
};

// The number of cells alive.
int aliveCells(const PackedField &field);
int aliveCells(const unittavik::RAUM &field);
// The number of cells that differ between a and b.
int changedCells(const PackedField &a, const PackedField &b);
int changedCells(const unittavik::RAUM &a, const unittavik::RAUM &b);
// The boundary length: the number of pairs of unlike neighbouring cells,
// across and down, on the torus (each cell with its right and its lower
// neighbour, the last column with the first and the last row with the
// first). 0 for a uniform field, 3840 for a checkerboard.
int boundaryLength(const PackedField &field);
int boundaryLength(const unittavik::RAUM &field);
