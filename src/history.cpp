/*
 * Undo and redo move m_next through one deque of snapshots and copy a field out; begin cuts off
 * the undone steps beyond it.
 */
#include "history.h"

using unittavik::RAUM;

void FieldHistory::begin(const RAUM &before)
{
    m_steps.resize(m_next);
    m_steps.push_back({before, before});
    if (m_steps.size() > depth)
        m_steps.pop_front();
    m_next = m_steps.size();
    m_open = true;
}

void FieldHistory::end(const RAUM &after)
{
    if (m_open)
        unittavik::copyField(after, m_steps[m_next - 1].after);
}

bool FieldHistory::undo(RAUM &field)
{
    if (!canUndo())
        return false;
    // Without this, a late end() would overwrite an older step, or index before the first once
    // m_next is 0.
    m_open = false;
    --m_next;
    unittavik::copyField(m_steps[m_next].before, field);
    return true;
}

bool FieldHistory::redo(RAUM &field)
{
    if (!canRedo())
        return false;
    m_open = false;
    unittavik::copyField(m_steps[m_next].after, field);
    ++m_next;
    return true;
}
