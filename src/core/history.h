// The user's changes to the field, and the generations computed between
// them, for undo and redo, as Golly has it: each change of the user's is one
// step, and so are the generations computed one after another with no change
// of the user's between them. Each step keeps the field and its run (the
// generation, the counts, the series of the plot, the end) as they stood
// just before the step and just after it.
#pragma once

#include "run.h"
#include "unittavik.h"

#include <cstddef>
#include <deque>
#include <optional>

class FieldHistory {
public:
    // The oldest steps go once there are more than this many. A step holds
    // two runs of about 800 bytes each, the series and the kept generations
    // they share with the other steps of the same run aside: 1000 steps
    // take about 1.6 MiB, and each run 240 bytes for each generation up to
    // its end.
    static constexpr std::size_t depth = 1000;

    enum class StepKind {
        Change, // a change of the user's
        Generations, // generations computed one after another
    };

    // A change of the user's begins: run is the run as it stands, its field
    // the field before the change. The steps that were undone are gone.
    void begin(const RunRecord &run);
    // The same, where the run is not kept: undo gives back the field as
    // generation 0 of a run.
    void begin(const unittavik::RAUM &before);
    // The change that began last has made the field this (again and again,
    // for a drag that goes on), the generation 0 of a new run; after an undo
    // or a redo, nothing. Where generations were recorded since the change
    // began, the drag goes on as a change of its own that begins where they
    // ended.
    void end(const unittavik::RAUM &after);

    // One generation has been computed: the run went from before to after
    // (after.generation() == before.generation() + 1). The generations
    // recorded one after another, with no change, undo or redo between
    // them, make one step, from the before of the first to the after of the
    // last. The steps that were undone are gone.
    void generation(const RunRecord &before, const RunRecord &after);

    // Whether the next generation recorded joins the last step, rather than
    // beginning one of its own.
    bool extendsGenerations() const { return m_generations; }

    bool canUndo() const { return m_next > 0; }
    bool canRedo() const { return m_next < m_steps.size(); }
    // Takes back the last step not undone: field and run become what they
    // were before it. Gives the kind of the step (Generations: the window
    // stops the animation), or nothing where there is none.
    std::optional<StepKind> undo(unittavik::RAUM &field, RunRecord &run);
    // Does the first step undone again: field and run become what they were
    // after it. Gives its kind, or nothing where there is none.
    std::optional<StepKind> redo(unittavik::RAUM &field, RunRecord &run);
    // The same for the field alone; false where there is no step.
    bool undo(unittavik::RAUM &field);
    bool redo(unittavik::RAUM &field);

private:
    struct Step {
        StepKind kind;
        RunRecord before, after;
    };
    void push(StepKind kind, const RunRecord &before, const RunRecord &after);

    std::deque<Step> m_steps;
    std::size_t m_next = 0; // the steps before this one are done, the rest undone
    bool m_open = false; // the change that began last may still go on
    bool m_generations = false; // the last step is generations that the next one extends
};
