// The field the user works on, the run since the user last set it, and the
// history of the user's changes and of the generations computed between
// them, for undo: one session of work on the field, whatever shows it. The
// window drives one over the core's current generation A; a batch of runs
// or a test can drive one over a field of its own. Without Qt.
#pragma once

#include "history.h"
#include "run.h"
#include "unittavik.h"

#include <functional>
#include <optional>

class Session {
public:
    // A session over field, which it reads and changes in place; it must
    // outlive the session. Its run begins as one from an empty field, until
    // the first change or generation finds the field.
    explicit Session(unittavik::RAUM &field);
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    unittavik::RAUM &field() { return m_field; }
    const unittavik::RAUM &field() const { return m_field; }
    // The run since the user last set the field (or since the field an
    // undo or redo put back).
    const RunRecord &run() const { return m_run; }

    // A change of the user's to the field, made by edit: one step of the
    // history, and generation 0 of a new run.
    void change(const std::function<void()> &edit);

    // A stroke: a press of the pointer on the field and the drag that
    // follows it, up to its release, are one change, however many cells
    // they invert.
    void beginStroke();
    void endStroke();
    // A change of one cell by edit: within a stroke, part of its change;
    // else a change of its own (a key, the wheel).
    void changeCell(const std::function<void()> &edit);

    // The next generation has been computed into the field. Generations
    // computed one after another, with no change, undo or redo between
    // them, are one step of the history, as in Golly.
    void generationComputed();

    // "Vorige Generation": the field becomes the generation before the one
    // shown, as the run keeps it, and the run shows it; the generations
    // after it stay kept, and generationComputed goes forward through them
    // as the same generations are computed again. A change of the user's
    // made there starts a new run, which undo takes back to the generation
    // stepped back to. No step of the history itself. False where there is
    // no generation to step back to.
    bool stepBack();
    bool canStepBack() const { return m_run.canGoBack(); }

    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // Takes back the last step, or does the first step undone again: the
    // field and the run become what they were before it (after it). Gives
    // the kind of the step, or nothing where there is none.
    std::optional<FieldHistory::StepKind> undo();
    std::optional<FieldHistory::StepKind> redo();

private:
    // A change of the user's begins: the history keeps the run as it stands.
    void beginChange();

    unittavik::RAUM &m_field;
    FieldHistory m_history;
    RunRecord m_run;
    bool m_stroke = false; // a stroke is under way
    bool m_strokeBegun = false; // and has changed the field since it began
};
