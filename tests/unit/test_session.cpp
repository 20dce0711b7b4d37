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

namespace {

// The generations of a field by the reference step, from 0 to last.
std::vector<RAUM> referenceRun(const RAUM &start, std::int64_t last)
{
    std::vector<RAUM> run {start};
    while (std::int64_t(run.size()) <= last)
        run.push_back(model::step(run.back()));
    return run;
}

int referenceChanged(const RAUM &a, const RAUM &b)
{
    int n = 0;
    for (int i = 0; i < Columns * Rows; ++i)
        n += a.cells[i] != b.cells[i];
    return n;
}

struct BackCase {
    const char *name;
    std::uint32_t seed; // ZUFALL's
    RunRecord::End end; // as the reference loop of test_run finds it
};

class StepBack : public SessionTest, public ::testing::WithParamInterface<BackCase> {
protected:
    // The session shows generation g of the reference run ref, as a run
    // whose end is known from known on.
    void expectAt(const std::vector<RAUM> &ref, std::int64_t g, const RunRecord::End &end)
    {
        SCOPED_TRACE("generation " + std::to_string(g));
        const RunRecord &run = session.run();
        ASSERT_EQ(run.generation(), g);
        EXPECT_TRUE(model::equal(field, ref[std::size_t(g)]));
        EXPECT_TRUE(model::equal(run.field(), ref[std::size_t(g)]));
        EXPECT_EQ(run.alive(), model::alive(ref[std::size_t(g)]));
        EXPECT_EQ(run.boundary(), model::boundary(ref[std::size_t(g)]));
        EXPECT_EQ(run.changed(), g == 0 ? 0 : referenceChanged(ref[std::size_t(g)], ref[std::size_t(g) - 1]));
        ASSERT_EQ(run.series().size(), std::size_t(g) + 1);
        EXPECT_EQ(run.series().back().alive, model::alive(ref[std::size_t(g)]));
        EXPECT_EQ(run.end(), g >= end.knownAt() ? end : RunRecord::End {});
    }
};

// Back one generation at a time to where the run began, across its end,
// and forward again through the kept generations and on past them, each
// generation as the reference step has it; then a change made on an
// earlier generation, which begins a new run there, and its undo, which
// gives that generation back with the later ones still kept.
TEST_P(StepBack, FollowsTheReferenceBothWaysAndAChangeThereIsUndone)
{
    const BackCase &c = GetParam();
    session.change([&] { ZUFALL(field, c.seed); });
    const std::int64_t last = c.end.knownAt() + 5, further = last + 4;
    const std::vector<RAUM> ref = referenceRun(field, further);
    for (std::int64_t g = 1; g <= last; ++g)
        tick();
    expectAt(ref, last, c.end);

    for (std::int64_t g = last - 1; g >= 0; --g) {
        ASSERT_TRUE(session.canStepBack());
        ASSERT_TRUE(session.stepBack());
        expectAt(ref, g, c.end);
    }
    EXPECT_FALSE(session.canStepBack());
    EXPECT_FALSE(session.stepBack()) << "nothing before generation 0";
    expectAt(ref, 0, c.end);

    for (std::int64_t g = 1; g <= further; ++g) {
        tick();
        expectAt(ref, g, c.end);
        EXPECT_EQ(session.run().last(), std::max(g, last));
    }

    // Back to the generation before the end, and a click there.
    const std::int64_t at = c.end.since > 0 ? c.end.since - 1 : 1;
    while (session.run().generation() > at)
        ASSERT_TRUE(session.stepBack());
    expectAt(ref, at, c.end);
    invert(40, 12);
    EXPECT_EQ(session.run().generation(), 0);
    EXPECT_EQ(session.run().last(), 0);
    EXPECT_EQ(session.undo(), Kind::Change);
    expectAt(ref, at, c.end);
    EXPECT_EQ(session.run().last(), further) << "the later generations are still kept";
    tick();
    expectAt(ref, at + 1, c.end);
    EXPECT_EQ(session.redo(), std::nullopt) << "generations after the undo drop its redo";
}

INSTANTIATE_TEST_SUITE_P(Ends, StepBack,
    ::testing::Values(BackCase {"still", 11, {RunRecord::EndKind::Still, 10}},
        BackCase {"blinking", 944, {RunRecord::EndKind::Period2, 9}},
        BackCase {"blinkingLate", 36, {RunRecord::EndKind::Period2, 19}}),
    [](const auto &info) { return std::string(info.param.name); });

// Past the bound the oldest kept generations go: a run that never ends
// (fields fed to it that count up, as no real run does) steps back as far
// as it keeps, and there stops.
TEST(KeptGenerations, TheOldestGoPastTheBound)
{
    const auto fieldOf = [](std::int64_t g) {
        RAUM r;
        clearField(r);
        for (int bit = 0; bit < 40; ++bit)
            r.cells[bit * 7] = (g >> bit) & 1;
        return r;
    };
    RunRecord run(fieldOf(0));
    const std::int64_t last = std::int64_t(RunRecord::keptCap) + 10;
    for (std::int64_t g = 1; g <= last; ++g)
        run.advance(fieldOf(g));
    ASSERT_FALSE(run.ended());
    EXPECT_EQ(run.keptCount(), RunRecord::keptCap);
    // The oldest kept is last - keptCap + 1; the step back to it needs the
    // one before it for its count of changed cells, so it stops one later.
    const std::int64_t oldest = last - std::int64_t(RunRecord::keptCap) + 2;
    std::int64_t g = last;
    while (run.back()) {
        --g;
        if (g % 4096 == 0 || g == oldest) {
            ASSERT_TRUE(model::equal(run.field(), fieldOf(g))) << g;
            ASSERT_EQ(run.changed(), referenceChanged(fieldOf(g), fieldOf(g - 1))) << g;
        }
    }
    EXPECT_EQ(g, oldest);
    EXPECT_EQ(run.generation(), oldest);
    run.advance(fieldOf(oldest + 1));
    EXPECT_EQ(run.generation(), oldest + 1);
    EXPECT_EQ(run.last(), last) << "forward through the kept generations";
}

} // namespace
