/*
 * Keeps undo and redo as one list of steps, with m_next as the border between done and undone.
 * begin opens a step, end rewrites its after side as often as a drag moves, and generation opens a
 * step or stretches the last one. undo and redo move the border, close the open step and copy a
 * run out.
 */
#include "history.h"

#include <cstddef>

using unittavik::RAUM;

void FieldHistory::push(StepKind kind, const RunRecord &before, const RunRecord &after)
{
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_next), m_steps.end());
    m_steps.push_back({kind, before, after});
    if (m_steps.size() > depth)
        m_steps.pop_front();
    // Set last, since dropping the oldest step shifts the positions by one.
    m_next = m_steps.size();
}

void FieldHistory::begin(const RunRecord &run)
{
    push(StepKind::Change, run, run);
    m_open = true;
    m_generations = false;
}

void FieldHistory::begin(const RAUM &before) { begin(RunRecord(before)); }

void FieldHistory::end(const RAUM &after)
{
    if (!m_open)
        return;
    if (m_generations) {
        // Generations came in the middle of a drag: the rest of the drag is
        // a change from where they ended.
        const RunRecord from = m_steps.back().after;
        push(StepKind::Change, from, from);
        m_generations = false;
    }
    // Only after is replaced; before stays, so undoing a long drag goes back to where its step
    // began.
    m_steps.back().after.start(after);
}

void FieldHistory::generation(const RunRecord &before, const RunRecord &after)
{
    if (m_generations)
        m_steps.back().after = after;
    else
        push(StepKind::Generations, before, after);
    m_generations = true;
}

std::optional<FieldHistory::StepKind> FieldHistory::undo(RAUM &field, RunRecord &run)
{
    if (!canUndo())
        return std::nullopt;
    // Without this a later end or generation would write into m_steps.back(), which may now be an
    // undone step.
    m_open = m_generations = false;
    const Step &step = m_steps[--m_next];
    run = step.before;
    field = run.field();
    return step.kind;
}

std::optional<FieldHistory::StepKind> FieldHistory::redo(RAUM &field, RunRecord &run)
{
    if (!canRedo())
        return std::nullopt;
    m_open = m_generations = false;
    const Step &step = m_steps[m_next++];
    run = step.after;
    field = run.field();
    return step.kind;
}

bool FieldHistory::undo(RAUM &field)
{
    RunRecord run;
    return undo(field, run).has_value();
}

bool FieldHistory::redo(RAUM &field)
{
    RunRecord run;
    return redo(field, run).has_value();
}
