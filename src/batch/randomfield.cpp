/*
 * Draws a reproducible field from a seed and a density, and checksums a field in an order
 * independent of its packing. The RAUM overload unpacks the packed draw, so both give the same
 * cells.
 */
#include "randomfield.h"

#include <zlib.h>

#include <array>
#include <random>

using unittavik::Columns;
using unittavik::Rows;

namespace batch {

PackedField randomField(std::uint32_t seed, int permille)
{
    std::mt19937 generator(seed);
    // Kept in 64 bits: at 1000 permille this is 2^32, above any output, so all cells live.
    const std::uint64_t below = threshold(permille);
    PackedField field;
    field.words.fill(0);
    // Without a branch, which a random cell would mispredict half the time.
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Columns; ++x) {
            // The outputs go row by row but the bits lie column by column: the second output
            // decides x = 1, y = 0, which is bit 24. Swapping the loops would give a seed another
            // field.
            const int i = x * Rows + y;
            field.words[i / 64] |= std::uint64_t {generator() < below} << (i % 64);
        }
    return field;
}

void randomField(std::uint32_t seed, int permille, unittavik::RAUM &field)
{
    randomField(seed, permille).unpack(field);
}

std::uint32_t rowMajorCrc32(const PackedField &field)
{
    std::array<unsigned char, Columns * Rows / 8> bytes;
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Columns; x += 8) {
            unsigned byte = 0;
            for (int k = 0; k < 8; ++k) {
                const int i = (x + k) * Rows + y;
                byte = (byte << 1) | ((field.words[i / 64] >> (i % 64)) & 1);
            }
            bytes[(y * Columns + x) / 8] = static_cast<unsigned char>(byte);
        }
    return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes.data(), bytes.size()));
}

} // namespace batch
