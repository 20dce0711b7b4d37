#include "run.h"

#include <cstring>

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

// The counts run over the bytes of the fields, which are 0 or 1, in plain
// loops the compiler turns into vector code.

int aliveCells(const RAUM &field)
{
    int n = 0;
    for (const bool cell : field.cells)
        n += cell;
    return n;
}

int changedCells(const RAUM &a, const RAUM &b)
{
    int n = 0;
    for (int i = 0; i < Columns * Rows; ++i)
        n += a.cells[i] != b.cells[i];
    return n;
}

int boundaryLength(const RAUM &field)
{
    const bool *c = field.cells;
    int n = 0;
    // Across: each column against the next, which lies Rows cells on in the
    // column-major field, and the last column against the first.
    for (int i = 0; i < (Columns - 1) * Rows; ++i)
        n += c[i] != c[i + Rows];
    for (int y = 0; y < Rows; ++y)
        n += c[(Columns - 1) * Rows + y] != c[y];
    // Down: within each column, and its last row against its first.
    for (int x = 0; x < Columns; ++x) {
        const bool *column = c + x * Rows;
        for (int y = 0; y < Rows - 1; ++y)
            n += column[y] != column[y + 1];
        n += column[Rows - 1] != column[0];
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
