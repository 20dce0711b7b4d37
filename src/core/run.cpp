#include "run.h"

using unittavik::RAUM;

RunRecord::RunRecord()
{
    RAUM empty;
    unittavik::clearField(empty);
    start(empty);
}

void RunRecord::start(const RAUM &field)
{
    m_current = 0;
    m_fields[0] = m_fields[1] = m_first = PackedField(field);
    m_generation = 0;
    m_changed = 0;
    m_end = {};
    m_series = std::make_shared<std::vector<Sample>>();
    m_length = 0;
    record();
}

void RunRecord::advance(const RAUM &field)
{
    const PackedField next(field);
    const PackedField &current = m_fields[m_current], &previous = m_fields[1 - m_current];
    if (!ended()) {
        if (next == current)
            m_end = {EndKind::Still, m_generation};
        else if (m_generation >= 1 && next == previous)
            m_end = {EndKind::Period2, m_generation - 1};
    }
    m_changed = changedCells(next, current);
    m_current = 1 - m_current;
    m_fields[m_current] = next;
    ++m_generation;
    record();
}

RAUM RunRecord::field() const
{
    RAUM field;
    m_fields[m_current].unpack(field);
    return field;
}

void RunRecord::record()
{
    m_alive = aliveCells(m_fields[m_current]);
    m_boundary = boundaryLength(m_fields[m_current]);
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
