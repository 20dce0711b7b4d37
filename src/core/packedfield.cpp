#include "packedfield.h"

#include <bit>
#include <cstring>

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

namespace {

constexpr int Words = PackedField::Words;
static_assert(Columns * Rows == Words * 64, "a field fills its words exactly");

// Eight cells, each byte 0 or 1, into eight bits: cell j to bit j. In the
// little-endian word byte j is bit 8j, and the product takes it to bit 56 + j
// with no two partial products meeting.
unsigned eightCells(const bool *cells)
{
    std::uint64_t w;
    std::memcpy(&w, cells, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t r = 0;
        for (int j = 0; j < 8; ++j)
            r |= ((w >> (8 * j)) & 0xFF) << (8 * (7 - j));
        w = r;
    }
    return static_cast<unsigned>((w * 0x0102040810204080) >> 56);
}

// The bits set in w. std::popcount is a library call where the processor's
// own instruction may not be assumed (x86-64 without -mpopcnt); this is a
// dozen instructions inline.
int ones(std::uint64_t w)
{
    w -= (w >> 1) & 0x5555555555555555;
    w = (w & 0x3333333333333333) + ((w >> 2) & 0x3333333333333333);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>((w * 0x0101010101010101) >> 56);
}

// The bits of the cells at the foot of a column (row 24), whose lower
// neighbour is the head of the same column.
constexpr std::array<std::uint64_t, Words> foot = [] {
    std::array<std::uint64_t, Words> m {};
    for (int i = Rows - 1; i < Columns * Rows; i += Rows)
        m[i / 64] |= std::uint64_t {1} << (i % 64);
    return m;
}();

} // namespace

PackedField::PackedField(const RAUM &field)
{
    for (int k = 0; k < Words; ++k) {
        std::uint64_t w = 0;
        for (int g = 0; g < 8; ++g)
            w |= std::uint64_t {eightCells(field.cells + 64 * k + 8 * g)} << (8 * g);
        words[k] = w;
    }
}

void PackedField::unpack(RAUM &field) const
{
    for (int i = 0; i < Columns * Rows; ++i)
        field.cells[i] = (words[i / 64] >> (i % 64)) & 1;
}

int aliveCells(const PackedField &field)
{
    int n = 0;
    for (const std::uint64_t w : field.words)
        n += ones(w);
    return n;
}

int changedCells(const PackedField &a, const PackedField &b)
{
    int n = 0;
    for (int k = 0; k < Words; ++k)
        n += ones(a.words[k] ^ b.words[k]);
    return n;
}

int boundaryLength(const PackedField &field)
{
    const auto &w = field.words;
    int n = 0;
    for (int k = 0; k < Words; ++k) {
        const std::uint64_t next = w[(k + 1) % Words], previous = w[(k + Words - 1) % Words];
        // Across: the cell a column on lies Rows bits further, the last
        // column's neighbours in the first, as the whole field turns round.
        const std::uint64_t right = (w[k] >> Rows) | (next << (64 - Rows));
        // Down: the next bit, except at the foot of a column, whose lower
        // neighbour is its own column's head, Rows - 1 bits back.
        const std::uint64_t below = (w[k] >> 1) | (next << 63);
        const std::uint64_t head = (w[k] << (Rows - 1)) | (previous >> (64 - (Rows - 1)));
        n += ones(w[k] ^ right);
        n += ones((w[k] ^ below) & ~foot[k]) + ones((w[k] ^ head) & foot[k]);
    }
    return n;
}

int aliveCells(const RAUM &field) { return aliveCells(PackedField(field)); }

int changedCells(const RAUM &a, const RAUM &b) { return changedCells(PackedField(a), PackedField(b)); }

int boundaryLength(const RAUM &field) { return boundaryLength(PackedField(field)); }
