// The record of a run against plain references: the end that a plain loop
// over the reference step finds, the counts and the boundary length counted
// cell by cell, and the words.
#include "model.h"
#include "run.h"
#include "words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace unittavik;
using End = RunRecord::End;
using EndKind = RunRecord::EndKind;

namespace {

// The boundary length by plain modular arithmetic: every cell against its
// right and its lower neighbour.
int referenceBoundary(const RAUM &r)
{
    // Looking only right and down meets each pair of neighbours once, 2 * 1920 = 3840 in all. The
    // remainder closes the torus: for x = 79, (79 + 1) % 80 + 1 is column 1.
    int n = 0;
    for (int x = 0; x < Columns; ++x)
        for (int y = 0; y < Rows; ++y) {
            const bool c = r(x + 1, y + 1);
            n += c != r((x + 1) % Columns + 1, y + 1);
            n += c != r(x + 1, (y + 1) % Rows + 1);
        }
    return n;
}

// Compares the two fields cell by cell at the same place, so a birth and a death both count as 1.
int referenceChanged(const RAUM &a, const RAUM &b)
{
    int n = 0;
    for (int x = 1; x <= Columns; ++x)
        for (int y = 1; y <= Rows; ++y)
            n += a(x, y) != b(x, y);
    return n;
}

// The end by a plain loop over the reference step: the first k where
// generation k equals k + 1 (still) or k + 2 (period 2).
End referenceEnd(const RAUM &start)
{
    // Three generations in a row are kept and moved on by one each time, so only one new step is
    // computed per round.
    RAUM g0 = start, g1 = model::step(g0), g2 = model::step(g1);
    for (std::int64_t k = 0; k < 100000; ++k) {
        // Still has to be tested first: a field that no longer changes also equals the one after
        // next and would pass for period 2.
        if (model::equal(g0, g1))
            return {EndKind::Still, k};
        if (model::equal(g0, g2))
            return {EndKind::Period2, k};
        g0 = g1;
        g1 = g2;
        g2 = model::step(g1);
    }
    // Reached only if no end shows up within 100000 generations, so that the loop stops in any
    // case.
    return {};
}

// The seeds in the tables below stand for fixed fields, with ends written down for them. If ZUFALL
// filled a field differently, those numbers would have to be found anew.
RAUM random(std::uint32_t seed)
{
    RAUM r;
    ZUFALL(r, seed);
    return r;
}

// Asks alive for each cell with 1-based coordinates, columns 1 to 80 and rows 1 to 24, and writes
// the answer whether true or false, so r needs no starting value.
RAUM pattern(const std::function<bool(int, int)> &alive)
{
    RAUM r;
    for (int x = 1; x <= Columns; ++x)
        for (int y = 1; y <= Rows; ++y)
            r(x, y) = alive(x, y);
    return r;
}

// Blinks with period 2: a live cell has only the 2 live neighbours of its own column and dies,
// while a dead one has 3 on either side, 6 in all, and is born.
RAUM verticalStripes()
{
    return pattern([](int x, int) { return x % 2 == 0; });
}

// Stripes that flip in the left half, noise in the right: the noise eats
// into the stripes from both sides until nothing blinks, a long run.
RAUM stripesBesideNoise(std::uint32_t seed)
{
    // The noise fills the whole field first; the loop then overwrites columns 1 to 40, so the
    // order matters.
    RAUM r = random(seed);
    for (int x = 1; x <= Columns / 2; ++x)
        for (int y = 1; y <= Rows; ++y)
            r(x, y) = x % 2 == 0;
    return r;
}

struct EndCase {
    const char *name;
    RAUM field;
    End end; // what the reference loop finds, written down
};

class RunEnd : public ::testing::TestWithParam<EndCase> {};

// Feeds the reference step's generations to a run and holds every count to
// the references, the end to the moment it becomes known.
TEST_P(RunEnd, IsKnownExactlyWhenTheReferenceFindsIt)
{
    const EndCase &c = GetParam();
    const End expected = referenceEnd(c.field);
    // Checks the table before the run, so that a wrong entry is not mistaken for an error in
    // RunRecord.
    ASSERT_EQ(expected, c.end) << "the table disagrees with the reference loop";

    RunRecord run(c.field);
    RAUM current = c.field;
    // Five generations past the moment the end is known show that it stays the same once found.
    const std::int64_t last = expected.knownAt() + 5;
    for (std::int64_t g = 0; g <= last; ++g) {
        SCOPED_TRACE("generation " + std::to_string(g));
        ASSERT_EQ(g, run.generation());
        ASSERT_TRUE(model::equal(current, run.field()));
        ASSERT_EQ(model::alive(current), run.alive());
        ASSERT_EQ(referenceBoundary(current), run.boundary());
        // The start counts as a sample too, so generation g comes with g + 1 of them.
        ASSERT_EQ(g + 1, static_cast<std::int64_t>(run.series().size()));
        ASSERT_EQ((RunRecord::Sample {
                      static_cast<std::uint16_t>(run.alive()), static_cast<std::uint16_t>(run.boundary())}),
            run.series().back());
        // Knowing an end takes later generations: a blinking that began at generation 9 shows only
        // when generation 11 equals it. Until then the run must not claim an end.
        if (g < expected.knownAt())
            ASSERT_FALSE(run.ended()) << words::end(run.end());
        else
            ASSERT_EQ(expected, run.end());
        const RAUM next = model::step(current);
        run.advance(next);
        // Taken after advance, when changed() speaks of the step just made from current to next.
        ASSERT_EQ(referenceChanged(current, next), run.changed());
        current = next;
    }
}

// The checkerboard stands still because each cell has 4 live neighbours, its diagonals if it is
// alive: enough to survive, too few for a birth. The lambda turns the name into part of the test's
// name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Fields, RunEnd,
    ::testing::Values(EndCase {"empty", pattern([](int, int) { return false; }), {EndKind::Still, 0}},
        EndCase {"checkerboard", pattern([](int x, int y) { return (x + y) % 2 == 0; }), {EndKind::Still, 0}},
        EndCase {"stripes", verticalStripes(), {EndKind::Period2, 0}},
        EndCase {"stripesBesideNoise", stripesBesideNoise(1), {EndKind::Still, 24}},
        EndCase {"seed0", random(0), {EndKind::Still, 19}},
        EndCase {"seed1", random(1), {EndKind::Still, 11}},
        EndCase {"seed2", random(2), {EndKind::Still, 15}},
        EndCase {"seed7", random(7), {EndKind::Still, 26}},
        EndCase {"seed11", random(11), {EndKind::Still, 10}},
        EndCase {"seed36", random(36), {EndKind::Period2, 19}},
        EndCase {"seed944", random(944), {EndKind::Period2, 9}},
        EndCase {"seed1371", random(1371), {EndKind::Period2, 31}},
        EndCase {"seed2132", random(2132), {EndKind::Period2, 32}}),
    [](const auto &info) { return std::string(info.param.name); });

// The length is worked out by hand, so that the reference count is tested as well.
struct BoundaryCase {
    const char *name;
    RAUM field;
    int length;
};

class Boundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(Boundary, MatchesTheCountOfUnlikePairs)
{
    const BoundaryCase &c = GetParam();
    EXPECT_EQ(c.length, referenceBoundary(c.field));
    EXPECT_EQ(c.length, boundaryLength(c.field));
    EXPECT_EQ(c.length, RunRecord(c.field).boundary());
}

// Traced by sides: two cells joined across the wrap have 2 * 4 - 2 = 6, since the shared side
// drops out on both. The last column has two sides in each of 24 rows, 48, and the last row two in
// each of 80 columns, 160. On the checkerboard all 3840 pairs are unlike.
INSTANTIATE_TEST_SUITE_P(Fields, Boundary,
    ::testing::Values(BoundaryCase {"empty", pattern([](int, int) { return false; }), 0},
        BoundaryCase {"full", pattern([](int, int) { return true; }), 0},
        BoundaryCase {"oneCell", model::fieldOf(std::vector {std::pair {40, 12}}), 4},
        BoundaryCase {"lastCell", model::fieldOf(std::vector {std::pair {80, 24}}), 4},
        // Neighbours across the wrap share one side, across and down.
        BoundaryCase {"pairAcross", model::fieldOf(std::vector {std::pair {1, 5}, std::pair {80, 5}}), 6},
        BoundaryCase {"pairDown", model::fieldOf(std::vector {std::pair {7, 1}, std::pair {7, 24}}), 6},
        BoundaryCase {"lastColumn", pattern([](int x, int) { return x == 80; }), 48},
        BoundaryCase {"lastRow", pattern([](int, int y) { return y == 24; }), 160},
        BoundaryCase {"verticalStripes", verticalStripes(), 1920},
        BoundaryCase {"horizontalStripes", pattern([](int, int y) { return y % 2 == 0; }), 1920},
        BoundaryCase {"checkerboard", pattern([](int x, int y) { return (x + y) % 2 == 0; }), 3840}),
    [](const auto &info) { return std::string(info.param.name); });

// The counts and the packing, on random fields.
TEST(Boundary, MatchesTheReferenceOnRandomFields)
{
    for (std::uint32_t seed = 100; seed < 300; ++seed) {
        const RAUM r = random(seed);
        ASSERT_EQ(referenceBoundary(r), boundaryLength(r)) << "seed " << seed;
        ASSERT_EQ(model::alive(r), aliveCells(r)) << "seed " << seed;
        // The seeds 1100 to 1299 do not overlap with 100 to 299, so a field is not compared with
        // itself.
        const RAUM other = random(seed + 1000);
        ASSERT_EQ(referenceChanged(r, other), changedCells(r, other)) << "seed " << seed;
        RAUM back;
        PackedField(r).unpack(back);
        // Comparing text lets a failure show both fields.
        ASSERT_EQ(model::text(r), model::text(back)) << "seed " << seed;
    }
}

TEST(RunSeries, StopsAtTheCapWhileTheCountsGoOn)
{
    RAUM field = verticalStripes();
    RunRecord run(field);
    // Far more generations than the series keeps. All 1920 cells flip at each step, so changed()
    // shows that counting goes on after the series is full.
    for (int g = 1; g <= 5000; ++g) {
        field = model::step(field);
        run.advance(field);
    }
    EXPECT_EQ(5000, run.generation());
    EXPECT_EQ(RunRecord::seriesCap, run.series().size());
    EXPECT_EQ(1920, run.changed());
    EXPECT_EQ((End {EndKind::Period2, 0}), run.end());
}

// Copies the samples out, so the result stays as it was while the run goes on.
std::vector<RunRecord::Sample> samples(const RunRecord &run)
{
    return {run.series().begin(), run.series().end()};
}

// Copies share their series; each goes on along its own way without the
// other's samples, whichever goes first.
TEST(RunSeries, CopiesGoOnAlone)
{
    for (const bool copyFirst : {false, true}) {
        SCOPED_TRACE(copyFirst ? "the copy goes on first" : "the original goes on first");
        RAUM field = random(5);
        RunRecord run(field);
        for (int g = 0; g < 3; ++g)
            run.advance(field = model::step(field));
        RunRecord copy = run;
        const std::vector<RunRecord::Sample> shared = samples(run);

        // Not the successor of field, on purpose: the copy gets a last sample of {0, 0}, which
        // could not be mistaken for that of the original.
        const RAUM empty = pattern([](int, int) { return false; });
        const RAUM next = model::step(field);
        if (copyFirst) {
            copy.advance(empty);
            run.advance(next);
        } else {
            run.advance(next);
            copy.advance(empty);
        }
        std::vector<RunRecord::Sample> expectRun = shared, expectCopy = shared;
        expectRun.push_back({static_cast<std::uint16_t>(model::alive(next)),
            static_cast<std::uint16_t>(referenceBoundary(next))});
        expectCopy.push_back({0, 0});
        EXPECT_EQ(expectRun, samples(run));
        EXPECT_EQ(expectCopy, samples(copy));
        // A copy left behind keeps its own length.
        const RunRecord behind = run;
        // The original grows by one more sample while behind must still end where it was copied,
        // even though both began with the same series.
        run.advance(model::step(next));
        EXPECT_EQ(expectRun, samples(behind));
    }
}

TEST(RunStart, BeginsAfresh)
{
    RAUM field = verticalStripes();
    RunRecord run(field);
    // Four steps are enough for the stripes to be known as blinking, so that start has an end to
    // clear.
    for (int g = 0; g < 4; ++g)
        run.advance(field = model::step(field));
    ASSERT_TRUE(run.ended());
    const RAUM seed = random(3);
    run.start(seed);
    EXPECT_EQ(0, run.generation());
    EXPECT_FALSE(run.ended());
    EXPECT_EQ(0, run.changed());
    EXPECT_EQ(1u, run.series().size());
    EXPECT_TRUE(model::equal(seed, run.field()));
    // Generation 1 is compared with generation 0, not with what went before.
    run.advance(model::step(seed));
    EXPECT_FALSE(run.ended());
}

TEST(Words, AreTheWindowsGerman)
{
    EXPECT_EQ("Generation 0", words::generation(0));
    EXPECT_EQ("Generation 123456", words::generation(123456));
    EXPECT_EQ("958 von 1920 Zellen lebendig", words::alive(958));
    EXPECT_EQ("0 von 1920 Zellen lebendig", words::alive(0));
    EXPECT_EQ("letzte Generation: keine Zelle geändert", words::changed(0));
    EXPECT_EQ("1 Zelle geändert", words::changed(1));
    EXPECT_EQ("37 Zellen geändert", words::changed(37));
    EXPECT_EQ("erstarrt seit Generation 14", words::end({EndKind::Still, 14}));
    EXPECT_EQ("blinkt (Periode 2) seit Generation 3", words::end({EndKind::Period2, 3}));
    // The same end as two lines above; the second argument alone changes "erstarrt" to
    // "ausgestorben".
    EXPECT_EQ("ausgestorben seit Generation 14", words::end({EndKind::Still, 14}, true));
    EXPECT_EQ("", words::end({}));
    EXPECT_EQ("lebendig", words::cell(true));
    EXPECT_EQ("tot", words::cell(false));
}

// What the panel says of a run in each state: a field set and not run, one
// that runs, and its ends (all dead, still, blinking); a field set still
// has not run, and so has not ended.
TEST(Words, SayEachStateOfARun)
{
    struct Case {
        const char *name;
        RAUM field;
        int generations;
        const char *changed, *end;
    };
    // A single cell has no live neighbours and dies at once, so generation 1 is the first empty
    // one.
    const RAUM dot = pattern([](int x, int y) { return x == 5 && y == 5; });
    // Cells at the edge of the band have 5 live neighbours and survive; the dead ones beside them
    // have 3, too few for a birth.
    const RAUM block = pattern([](int, int y) { return y <= 12; }); // a band, still
    const Case cases[] = {
        {"set, not run", random(11), 0, "noch keine Generation berechnet", ""},
        {"running", random(11), 3, "", ""},
        {"empty, run", pattern([](int, int) { return false; }), 2, "letzte Generation: keine Zelle geändert",
            ""},
        {"still from the start", block, 2, "letzte Generation: keine Zelle geändert", ""},
        {"died out", dot, 3, "letzte Generation: keine Zelle geändert", "ausgestorben seit Generation 1"},
        {"froze", random(11), 12, "letzte Generation: keine Zelle geändert", "erstarrt seit Generation 10"},
        {"blinks", random(944), 11, "", "blinkt (Periode 2) seit Generation 9"},
        {"blinks before it is known", random(944), 10, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RAUM field = c.field;
        RunRecord run(field);
        for (int g = 0; g < c.generations; ++g)
            run.advance(field = model::step(field));
        // A row without a fixed sentence expects the one made from the run's own count.
        if (*c.changed)
            EXPECT_EQ(c.changed, words::changedIn(run));
        else
            EXPECT_EQ(words::changed(run.changed()), words::changedIn(run));
        EXPECT_EQ(c.end, words::endOf(run));
        // shownEnd and endOf must agree. A field that is still from the start gives no words, so
        // it must also show no end.
        EXPECT_EQ(*c.end == 0, words::shownEnd(run).kind == EndKind::None);
    }
}

TEST(Words, SayThePace)
{
    // The key is the time of one generation in milliseconds: 160 gives 1000 / 160 = 6.25, shown as
    // 6,3. Above 1000 the sentence turns round and names the seconds for one generation. At 40
    // nothing is said.
    const std::pair<int, const char *> paces[] = {
        {10, "Tempo: 100 Generationen/s"},
        {20, "Tempo: 50 Generationen/s"},
        {40, ""},
        {80, "Tempo: 12,5 Generationen/s"},
        {160, "Tempo: 6,3 Generationen/s"},
        {320, "Tempo: 3,1 Generationen/s"},
        {640, "Tempo: 1,6 Generationen/s"},
        {1000, "Tempo: 1 Generation/s"},
        {1280, "Tempo: 1 Generation in 1,28\u00A0s"},
        {2000, "Tempo: 1 Generation in 2\u00A0s"},
        {2500, "Tempo: 1 Generation in 2,5\u00A0s"},
    };
    for (const auto &[ms, said] : paces)
        EXPECT_EQ(said, words::pace(ms)) << ms;
    // With true as second argument the pace of 40 ms is spoken too: 1000 / 40 = 25.
    EXPECT_EQ("Tempo: 25 Generationen/s", words::pace(40, true));
}

} // namespace
