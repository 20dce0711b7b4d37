// Undo and redo of the user's changes and of the generations computed
// between them, with the field and the run at both ends of each step.
#include "history.h"
#include "model.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace unittavik;
using Kind = FieldHistory::StepKind;

namespace {

std::vector<RunRecord::Sample> samples(const RunRecord &run)
{
    return {run.series().begin(), run.series().end()};
}

// The window as far as the history sees it: a field, its run, and the
// history, driven as the window drives them.
class History : public ::testing::Test {
protected:
    RAUM field = model::fieldOf(std::vector<std::pair<int, int>> {});
    RunRecord run {field};
    FieldHistory history;

    // A change of the user's: a random field, or a click on a cell.
    void randomField(std::uint32_t seed)
    {
        history.begin(run);
        ZUFALL(field, seed);
        history.end(field);
        run.start(field);
    }
    void click(int x, int y)
    {
        history.begin(run);
        field(x, y) = !field(x, y);
        history.end(field);
        run.start(field);
    }
    void tick()
    {
        const RunRecord before = run;
        field = model::step(field);
        run.advance(field);
        history.generation(before, run);
    }

    // Where the field and the run stand, to compare with later.
    struct State {
        RAUM field;
        std::int64_t generation;
        std::vector<RunRecord::Sample> series;
        RunRecord::End end;
    };
    State now() const { return {field, run.generation(), samples(run), run.end()}; }
    void expectAt(const State &s) const
    {
        EXPECT_EQ(model::text(s.field), model::text(field));
        EXPECT_TRUE(model::equal(field, run.field()));
        EXPECT_EQ(s.generation, run.generation());
        EXPECT_EQ(s.series, samples(run));
        EXPECT_EQ(s.end, run.end());
    }
};

// Changes and runs of generations, each one step, undone back to the start
// and done again, each with its kind.
TEST_F(History, GenerationsOneAfterAnotherAreOneStep)
{
    std::vector<State> states {now()};
    std::vector<Kind> kinds;
    randomField(36);
    states.push_back(now());
    kinds.push_back(Kind::Change);
    for (int g = 0; g < 3; ++g)
        tick();
    states.push_back(now());
    kinds.push_back(Kind::Generations);
    click(10, 10);
    states.push_back(now());
    kinds.push_back(Kind::Change);
    for (int g = 0; g < 40; ++g) // well past the end, period 2 since 19 (as seed 36 alone)
        tick();
    states.push_back(now());
    kinds.push_back(Kind::Generations);
    ASSERT_TRUE(run.ended());
    ASSERT_EQ(states[2].generation, 3);

    for (std::size_t i = kinds.size(); i-- > 0;) {
        SCOPED_TRACE("undo to state " + std::to_string(i));
        ASSERT_TRUE(history.canUndo());
        EXPECT_EQ(kinds[i], history.undo(field, run));
        expectAt(states[i]);
    }
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(std::nullopt, history.undo(field, run));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE("redo to state " + std::to_string(i + 1));
        ASSERT_TRUE(history.canRedo());
        EXPECT_EQ(kinds[i], history.redo(field, run));
        expectAt(states[i + 1]);
    }
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(std::nullopt, history.redo(field, run));
}

// A run taken back to a generation before its end was known goes on to the
// same end: the generation before it comes back too.
TEST_F(History, RunTakenBackFindsItsEnd)
{
    randomField(36); // period 2 since 19, known at 21
    for (int g = 0; g < 20; ++g)
        tick();
    ASSERT_FALSE(run.ended());
    click(1, 1);
    ASSERT_EQ(Kind::Change, history.undo(field, run));
    ASSERT_EQ(20, run.generation());
    tick();
    EXPECT_EQ((RunRecord::End {RunRecord::EndKind::Period2, 19}), run.end());
}

// Generations after an undo drop the steps undone, and begin a step of their
// own where the undo left the field.
TEST_F(History, GenerationsAfterUndoDropTheRedo)
{
    const State empty = now();
    randomField(1);
    click(5, 5);
    const State clicked = now();
    tick();
    tick();
    ASSERT_EQ(Kind::Generations, history.undo(field, run));
    ASSERT_EQ(Kind::Change, history.undo(field, run));
    const State beforeClick = now();
    tick();
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(Kind::Generations, history.undo(field, run));
    expectAt(beforeClick);
    EXPECT_EQ(Kind::Change, history.undo(field, run));
    expectAt(empty);
    EXPECT_FALSE(history.canUndo());
    history.redo(field, run);
    EXPECT_EQ(Kind::Generations, history.redo(field, run));
    EXPECT_EQ(1, run.generation());
    EXPECT_FALSE(model::equal(clicked.field, field));
    EXPECT_FALSE(history.canRedo());
}

// Generations in the middle of a drag: the drag goes on as a change of its
// own from where they ended.
TEST_F(History, DragAcrossGenerations)
{
    randomField(2);
    const State start = now();
    history.begin(run);
    field(3, 3) = !field(3, 3);
    history.end(field);
    run.start(field);
    const State firstCell = now();
    tick();
    const State generated = now();
    field(4, 3) = !field(4, 3);
    history.end(field);
    run.start(field);
    const State secondCell = now();

    EXPECT_EQ(Kind::Change, history.undo(field, run));
    expectAt(generated);
    EXPECT_EQ(Kind::Generations, history.undo(field, run));
    expectAt(firstCell);
    EXPECT_EQ(Kind::Change, history.undo(field, run));
    expectAt(start);
    history.redo(field, run);
    history.redo(field, run);
    history.redo(field, run);
    expectAt(secondCell);
}

// The oldest steps go beyond the depth, generations counting as steps.
TEST_F(History, KeepsTheLast1000Steps)
{
    for (std::size_t i = 0; i < FieldHistory::depth + 5; ++i)
        if (i % 2 == 0)
            click(1 + static_cast<int>(i % 80), 1 + static_cast<int>(i / 80 % 24));
        else
            tick();
    std::size_t undone = 0;
    while (history.undo(field, run))
        ++undone;
    EXPECT_EQ(FieldHistory::depth, undone);
}

// The field alone, as the window has used the history so far: a drag's
// change grows until an undo, after which an end does nothing.
TEST(FieldOnlyHistory, UndoesAndRedoesChanges)
{
    RAUM empty = model::fieldOf(std::vector<std::pair<int, int>> {});
    RAUM field = empty;
    FieldHistory history;
    EXPECT_FALSE(history.undo(field));
    history.begin(field);
    field(1, 1) = true;
    history.end(field);
    field(2, 1) = true;
    history.end(field);
    const RAUM dragged = field;
    EXPECT_TRUE(history.undo(field));
    EXPECT_TRUE(model::equal(empty, field));
    field(9, 9) = true;
    history.end(field); // after an undo, nothing
    EXPECT_TRUE(history.redo(field));
    EXPECT_TRUE(model::equal(dragged, field));
    EXPECT_FALSE(history.redo(field));

    // A step begun without its run gives back its field as generation 0.
    RunRecord run(field);
    ASSERT_EQ(Kind::Change, history.undo(field, run));
    EXPECT_EQ(0, run.generation());
    EXPECT_TRUE(model::equal(empty, run.field()));
}

} // namespace
