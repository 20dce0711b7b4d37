#include "run.h"

#include <cstring>

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

// The counts read the fields, whose bytes are 0 or 1, eight bytes at a time:
// a word of eight such bytes (or of their exclusive or) adds to a word of
// eight byte-wide counters, which hold out for 255 words, more than a field
// has (240), and are added up at the end.
namespace {

constexpr int Cells = Columns * Rows;
constexpr int Words = Cells / 8;
static_assert(Cells % 8 == 0 && Rows % 8 == 0 && Words <= 255);

std::uint64_t word(const bool *cells, int byte)
{
    std::uint64_t w;
    std::memcpy(&w, cells + byte, sizeof w);
    return w;
}

int total(std::uint64_t counters)
{
    constexpr std::uint64_t evenBytes = 0x00FF00FF00FF00FF;
    const std::uint64_t pairs = (counters & evenBytes) + ((counters >> 8) & evenBytes);
    return static_cast<int>((pairs * 0x0001000100010001) >> 48);
}

} // namespace

int aliveCells(const RAUM &field)
{
    std::uint64_t n = 0;
    for (int i = 0; i < Cells; i += 8)
        n += word(field.cells, i);
    return total(n);
}

int changedCells(const RAUM &a, const RAUM &b)
{
    std::uint64_t n = 0;
    for (int i = 0; i < Cells; i += 8)
        n += word(a.cells, i) ^ word(b.cells, i);
    return total(n);
}

int boundaryLength(const RAUM &field)
{
    const bool *c = field.cells;
    // Across: each cell against the one a column on, Rows bytes further in
    // the column-major field, the last column against the first.
    std::uint64_t across = 0;
    for (int i = 0; i < Cells - Rows; i += 8)
        across += word(c, i) ^ word(c, i + Rows);
    for (int i = Cells - Rows; i < Cells; i += 8)
        across += word(c, i) ^ word(c, i + Rows - Cells);
    // Down: each cell against the next byte, which is the one below it
    // except at the foot of a column; those pairs are then put right, each
    // foot against its own column's head instead of the next column's.
    std::uint64_t down = 0;
    for (int i = 0; i < Cells - 8; i += 8)
        down += word(c, i) ^ word(c, i + 1);
    int n = total(across) + total(down);
    for (int i = Cells - 8; i < Cells - 1; ++i)
        n += c[i] != c[i + 1];
    for (int x = 0; x < Columns; ++x) {
        const bool *column = c + x * Rows;
        n += column[Rows - 1] != column[0];
        if (x < Columns - 1)
            n -= column[Rows - 1] != column[Rows];
    }
    return n;
}

RunRecord::RunRecord()
{
    RAUM empty;
    unittavik::clearField(empty);
    start(empty);
}

void RunRecord::start(const RAUM &field)
{
    m_current = 0;
    unittavik::copyField(field, m_fields[0]);
    unittavik::copyField(field, m_fields[1]);
    m_generation = 0;
    m_changed = 0;
    m_end = {};
    m_series = std::make_shared<std::vector<Sample>>();
    m_length = 0;
    record();
}

void RunRecord::advance(const RAUM &next)
{
    const RAUM &current = m_fields[m_current];
    if (!ended()) {
        if (std::memcmp(&next, &current, sizeof next) == 0)
            m_end = {EndKind::Still, m_generation};
        else if (m_generation >= 1 && std::memcmp(&next, &m_fields[1 - m_current], sizeof next) == 0)
            m_end = {EndKind::Period2, m_generation - 1};
    }
    m_changed = changedCells(next, current);
    m_current = 1 - m_current;
    unittavik::copyField(next, m_fields[m_current]);
    ++m_generation;
    record();
}

void RunRecord::record()
{
    m_alive = aliveCells(field());
    m_boundary = boundaryLength(field());
    if (m_length >= seriesCap)
        return;
    if (m_series->size() != m_length) {
        // A copy of this run has gone on along another way: this one takes
        // the samples they share and goes on alone.
        m_series = std::make_shared<std::vector<Sample>>(m_series->begin(), m_series->begin() + m_length);
    }
    m_series->push_back({static_cast<std::uint16_t>(m_alive), static_cast<std::uint16_t>(m_boundary)});
    ++m_length;
}
