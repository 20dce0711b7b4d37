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
    const std::uint64_t below = threshold(permille);
    PackedField field;
    field.words.fill(0);
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Columns; ++x)
            if (generator() < below) {
                const int i = x * Rows + y;
                field.words[i / 64] |= std::uint64_t {1} << (i % 64);
            }
    return field;
}

void randomField(std::uint32_t seed, int permille, unittavik::RAUM &field)
{
    randomField(seed, permille).unpack(field);
}

std::uint32_t rowMajorCrc32(const PackedField &field)
{
    std::array<unsigned char, Columns * Rows / 8> bytes {};
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Columns; ++x) {
            const int i = x * Rows + y, j = y * Columns + x;
            if ((field.words[i / 64] >> (i % 64)) & 1)
                bytes[j / 8] |= 0x80 >> (j % 8);
        }
    return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes.data(), bytes.size()));
}

} // namespace batch
