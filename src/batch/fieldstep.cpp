#include "fieldstep.h"

#include <array>
#include <cstdint>

using unittavik::Columns;
using unittavik::Rows;

namespace batch {

namespace {

constexpr int Words = PackedField::Words;
using Bits = std::uint64_t;

// The bits of the cells in row 0 (head) and in the last row (foot) of each
// column: the cell above a head is its column's foot, the cell below a foot
// its column's head.
constexpr std::array<Bits, Words> rowMask(int row)
{
    std::array<Bits, Words> m {};
    for (int i = row; i < Columns * Rows; i += Rows)
        m[i / 64] |= Bits {1} << (i % 64);
    return m;
}
constexpr std::array<Bits, Words> head = rowMask(0);
constexpr std::array<Bits, Words> foot = rowMask(Rows - 1);

// The words with the last one before them and the first one after them, so
// that the loops below read a word's neighbours without wrapping an index.
template <class Source> std::array<Bits, Words + 2> padded(const Source &w)
{
    std::array<Bits, Words + 2> p;
    p[0] = w[Words - 1];
    for (int k = 0; k < Words; ++k)
        p[k + 1] = w[k];
    p[Words + 1] = w[0];
    return p;
}

} // namespace

void step(const PackedField &from, PackedField &to)
{
    // Cell (x, y) is bit x * 24 + y of the 1920: the cell below is one bit
    // on, the cell to the right 24 bits on, and since the columns fill the
    // words exactly, turning the whole field round by 24 bits wraps the
    // last column onto the first.
    const auto w = padded(from.words);

    // First the sum of each cell's column of three (above, itself, below),
    // 0 to 3, as two bit planes: ones and twos.
    std::array<Bits, Words> ones, twos;
    for (int k = 0; k < Words; ++k) {
        const Bits here = w[k + 1], previous = w[k], next = w[k + 2];
        // Above: one bit back; a head's is its foot, 23 bits on.
        const Bits above
            = (((here << 1) | (previous >> 63)) & ~head[k]) | (((here >> 23) | (next << 41)) & head[k]);
        // Below: one bit on; a foot's is its head, 23 bits back.
        const Bits below
            = (((here >> 1) | (next << 63)) & ~foot[k]) | (((here << 23) | (previous >> 41)) & foot[k]);
        ones[k] = above ^ here ^ below;
        twos[k] = (above & here) | (below & (above ^ here));
    }

    // Then the three column sums of the left, own and right column, 0 to
    // 9: the ones planes add to t0 + 2 t1, the twos planes to u0 + 2 u1,
    // and the sum t0 + 2 (t1 + u0) + 4 u1 is at least 5 exactly when u1
    // and one of the others are set, or t0, t1 and u0 all are.
    const auto o = padded(ones), t = padded(twos);
    for (int k = 0; k < Words; ++k) {
        const Bits l0 = (o[k + 1] << 24) | (o[k] >> 40), r0 = (o[k + 1] >> 24) | (o[k + 2] << 40);
        const Bits l1 = (t[k + 1] << 24) | (t[k] >> 40), r1 = (t[k + 1] >> 24) | (t[k + 2] << 40);
        const Bits m0 = o[k + 1], m1 = t[k + 1];
        const Bits t0 = l0 ^ m0 ^ r0, t1 = (l0 & m0) | (r0 & (l0 ^ m0));
        const Bits u0 = l1 ^ m1 ^ r1, u1 = (l1 & m1) | (r1 & (l1 ^ m1));
        to.words[k] = (u1 & (t0 | t1 | u0)) | (t0 & t1 & u0);
    }
}

} // namespace batch
