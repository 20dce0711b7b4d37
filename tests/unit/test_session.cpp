// The session: a field, its run and its history, driven as the window
// drives them, without a window: strokes, keys, generations, undo and redo.
#include "model.h"
#include "session.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace unittavik;
using Kind = FieldHistory::StepKind;

namespace {

class SessionTest : public ::testing::Test {
protected:
    RAUM field = model::fieldOf(std::vector<std::pair<int, int>> {});
    Session session {field};

    void invert(int x, int y)
    {
        session.changeCell([&] { field(x, y) = !field(x, y); });
    }
    void tick()
    {
        field = model::step(field);
        session.generationComputed();
    }
};

// A stroke is one change however many cells it inverts; a cell changed
// outside a stroke (a key, the wheel) is a change of its own.
TEST_F(SessionTest, AStrokeIsOneChangeAndAKeyEach)
{
    session.beginStroke();
    for (int x = 10; x <= 15; ++x)
        invert(x, 5);
    session.endStroke();
    invert(1, 1);
    invert(2, 1);
    EXPECT_EQ(session.undo(), Kind::Change);
    EXPECT_EQ(session.undo(), Kind::Change);
    EXPECT_EQ(model::alive(field), 6);
    EXPECT_EQ(session.undo(), Kind::Change);
    EXPECT_EQ(model::alive(field), 0);
    EXPECT_EQ(session.undo(), std::nullopt);
    EXPECT_EQ(session.redo(), Kind::Change);
    EXPECT_EQ(model::alive(field), 6);
}

// Generations one after another are one step, which undo takes back to
// where they began, run and all; the one generation that finds a field the
// user set already still is no step at all.
TEST_F(SessionTest, GenerationsAreOneStepAndAStillOneNone)
{
    tick(); // the empty field at start-up: nothing to take back
    EXPECT_FALSE(session.canUndo());

    session.change([&] { ZUFALL(field, 11); });
    const RAUM start = field;
    while (!session.run().ended())
        tick();
    const std::int64_t end = session.run().generation();
    ASSERT_GT(end, 1);
    EXPECT_EQ(session.undo(), Kind::Generations);
    EXPECT_TRUE(model::equal(field, start));
    EXPECT_EQ(session.run().generation(), 0);
    EXPECT_EQ(session.redo(), Kind::Generations);
    EXPECT_EQ(session.run().generation(), end);
    EXPECT_TRUE(session.run().ended());
}

// A field put in place without a change (a test's, say) is generation 0 of
// a run of its own when the next change begins, and undo gives it back.
TEST_F(SessionTest, AFieldSetFromOutsideIsWhereTheNextChangeBegins)
{
    ZUFALL(field, 3);
    const RAUM set = field;
    session.change([&] { field(1, 1) = !field(1, 1); });
    EXPECT_EQ(session.run().generation(), 0);
    EXPECT_EQ(session.undo(), Kind::Change);
    EXPECT_TRUE(model::equal(field, set));
    EXPECT_TRUE(model::equal(session.run().field(), set));
}

} // namespace
