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
    m_generation = m_last = 0;
    m_changed = 0;
    m_end = {};
    m_series = std::make_shared<std::vector<Sample>>();
    m_length = 0;
    m_kept = std::make_shared<Kept>();
    m_kept->fields.push_back(m_first);
    record();
}

void RunRecord::advance(const RAUM &field)
{
    const PackedField next(field);
    if (m_generation < m_last) {
        // Stepped back: the kept generation ahead is the next one, without
        // counting anything again.
        if (const PackedField *ahead = kept(m_generation + 1); ahead && *ahead == next) {
            show(m_generation + 1);
            return;
        }
        // The run goes another way from here: what it kept after this
        // generation is not its own any more.
        m_last = m_generation;
        if (m_end.knownAt() > m_generation)
            m_end = {};
        m_length = std::min(m_length, std::size_t(m_generation) + 1);
    }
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
    m_last = ++m_generation;
    // After the end, each generation repeats one kept already.
    if (m_end.kind == EndKind::None || m_end.knownAt() == m_generation)
        keep(next);
    record();
}

void RunRecord::keep(const PackedField &next)
{
    if (m_kept->tip() != m_generation - 1) {
        // A copy of this run has gone on along another way: this one takes
        // the generations they share and goes on alone.
        auto own = std::make_shared<Kept>();
        own->first = m_generation;
        if (const std::int64_t first = m_kept->first; first < m_generation) {
            own->first = first;
            own->fields.assign(m_kept->fields.begin(), m_kept->fields.begin() + (m_generation - first));
        }
        m_kept = std::move(own);
    }
    m_kept->fields.push_back(next);
    if (m_kept->fields.size() > keptCap) {
        m_kept->fields.pop_front();
        ++m_kept->first;
    }
}

const PackedField *RunRecord::kept(std::int64_t g) const
{
    if (m_end.kind != EndKind::None && g > m_end.since)
        g = m_end.since + (g - m_end.since) % (m_end.kind == EndKind::Still ? 1 : 2);
    if (g < m_kept->first || g > m_last || g > m_kept->tip())
        return nullptr;
    return &m_kept->fields[std::size_t(g - m_kept->first)];
}

void RunRecord::show(std::int64_t g)
{
    const PackedField field = *kept(g);
    const PackedField *before = g > 0 ? kept(g - 1) : nullptr;
    m_current = 0;
    m_fields[0] = field;
    m_fields[1] = before ? *before : field;
    m_generation = g;
    m_changed = before ? changedCells(field, *before) : 0;
    m_alive = aliveCells(field);
    m_boundary = boundaryLength(field);
}

bool RunRecord::canGoBack() const
{
    return m_generation > 0 && kept(m_generation - 1) && (m_generation == 1 || kept(m_generation - 2));
}

bool RunRecord::back()
{
    if (!canGoBack())
        return false;
    show(m_generation - 1);
    return true;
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
