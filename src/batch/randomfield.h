// The random fields of a batch, drawn so that any other program can draw
// the same ones: field i at density P / 1000 comes from std::mt19937 seeded
// with P * 100000 + i, one 32-bit output a cell, row by row (rows 0 to 23,
// in each columns 0 to 79), and a cell is alive when its output is less
// than floor(P * 2^32 / 1000). At P = 500 that is the top bit ZUFALL tosses.
// Without Qt.
#pragma once

#include "packedfield.h"
#include "unittavik.h"

#include <cstdint>

namespace batch {

// The densities are whole thousandths, 0 to 1000.
inline constexpr int MaxPermille = 1000;
// The seed of field index at density permille / 1000. The seed must fit the
// generator's 32 bits; the caller keeps index below maxIndex.
inline constexpr std::uint64_t seedOf(int permille, std::uint64_t index)
{
    return std::uint64_t(permille) * 100000 + index;
}
inline constexpr std::uint64_t maxIndex = (std::uint64_t {1} << 32) - seedOf(MaxPermille, 0);

// The outputs below this are live cells.
inline constexpr std::uint64_t threshold(int permille) { return (std::uint64_t(permille) << 32) / 1000; }

// The field the seed draws at density permille / 1000.
PackedField randomField(std::uint32_t seed, int permille);
void randomField(std::uint32_t seed, int permille, unittavik::RAUM &field);

// zlib's CRC-32 of the field's 240 bytes packed row by row, the first of
// each eight cells in the most significant bit.
std::uint32_t rowMajorCrc32(const PackedField &field);

} // namespace batch
