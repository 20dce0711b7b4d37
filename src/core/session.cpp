#include "session.h"

#include <cstring>

using unittavik::RAUM;

Session::Session(RAUM &field)
    : m_field(field)
{
}

void Session::beginChange()
{
    // What was put into the field without a change (a test's field, say)
    // is generation 0 of a run of its own.
    if (const RAUM shown = m_run.field(); std::memcmp(shown.cells, m_field.cells, sizeof m_field.cells) != 0)
        m_run.start(m_field);
    m_history.begin(m_run);
}

void Session::change(const std::function<void()> &edit)
{
    beginChange();
    edit();
    m_history.end(m_field);
    m_run.start(m_field);
}

void Session::beginStroke()
{
    m_stroke = true;
    m_strokeBegun = false;
}

void Session::endStroke()
{
    m_stroke = false;
    m_strokeBegun = false;
}

void Session::changeCell(const std::function<void()> &edit)
{
    if (!m_stroke || !m_strokeBegun) {
        beginChange();
        m_strokeBegun = m_stroke;
    }
    edit();
    m_history.end(m_field);
    m_run.start(m_field);
}

void Session::generationComputed()
{
    const RunRecord before = m_run;
    m_run.advance(m_field);
    // A generation that changed nothing, with none before it in the step,
    // is left out: the timer computes one on every still field the user
    // sets (the first Start, leer), and taking it back would show the same
    // field and stop the animation for nothing.
    if (m_run.changed() == 0 && !m_history.extendsGenerations())
        return;
    m_history.generation(before, m_run);
}

bool Session::stepBack()
{
    if (!m_run.back())
        return false;
    m_field = m_run.field();
    return true;
}

std::optional<FieldHistory::StepKind> Session::undo() { return m_history.undo(m_field, m_run); }

std::optional<FieldHistory::StepKind> Session::redo() { return m_history.redo(m_field, m_run); }
