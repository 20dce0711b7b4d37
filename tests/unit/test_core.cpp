// The majority step and the random fill, checked against plain models.
#include "model.h"
#include "rings.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace unittavik;
using model::alive;

namespace {

using Cells = std::vector<std::pair<int, int>>; // live cells, 1-based (x, y)

ZAHL node(ZAHL anchor, int i)
{
    while (anchor->I != i)
        anchor = anchor->N;
    return anchor;
}

class Step : public ::testing::Test {
protected:
    const Rings rings;

    // One generation the way the window does it: A into B, then B back into A.
    void generation()
    {
        SPIEL(A, B);
        copyField(B, A);
    }
};

TEST_F(Step, MatchesModularReferenceOnRandomFields)
{
    std::mt19937 rng(20261215);
    for (int field = 0; field < 200; ++field) {
        const int density = 20 + field % 60; // percent alive: sparse to dense
        for (int i = 0; i < Columns * Rows; ++i)
            A.cells[i] = static_cast<int>(rng() % 100) < density;
        RAUM reference = A;
        for (int g = 0; g < 30; ++g) {
            const RAUM before = A;
            SPIEL(A, B);
            ASSERT_EQ(0, std::memcmp(&before, &A, sizeof A)) << "the step wrote its source";
            ASSERT_EQ(X, XA);
            ASSERT_EQ(Y, YA);
            reference = model::step(reference);
            ASSERT_EQ(model::text(B), model::text(reference))
                << "field " << field << ", generation " << g + 1;
            copyField(B, A);
        }
    }
}

TEST_F(Step, NeuDecidesEveryNeighbourhoodByMajority)
{
    // All 512 neighbourhoods, around an interior cell and around the corner
    // (1, 1), whose neighbours lie across both wraps.
    for (auto [cx, cy] : {std::pair {40, 12}, std::pair {1, 1}}) {
        const ZAHL sx = node(XA, cx), sy = node(YA, cy);
        for (unsigned pattern = 0; pattern < 512; ++pattern) {
            RAUM r;
            // Everything outside the neighbourhood alive, so a misplaced read shows.
            std::memset(r.cells, 1, sizeof r.cells);
            const ZAHL colNodes[3] = {sx->V, sx, sx->N}, rowNodes[3] = {sy->V, sy, sy->N};
            for (int k = 0; k < 9; ++k)
                r(colNodes[k % 3]->I, rowNodes[k / 3]->I) = (pattern >> k) & 1;
            const RAUM before = r;
            EXPECT_EQ(NEU(r, *sx, *sy), std::bitset<9>(pattern).count() >= 5)
                << "cell (" << cx << ", " << cy << "), pattern " << pattern;
            EXPECT_EQ(0, std::memcmp(&before, &r, sizeof r));
        }
    }
}

struct Evolution {
    const char *name;
    Cells start;
    std::vector<Cells> generations; // the expected fields after 1, 2, ... steps
};

Cells block(int x0, int y0, int width, int height)
{
    Cells cells;
    for (int dx = 0; dx < width; ++dx)
        for (int dy = 0; dy < height; ++dy)
            cells.emplace_back((x0 - 1 + dx + Columns) % Columns + 1, (y0 - 1 + dy + Rows) % Rows + 1);
    return cells;
}

Cells fullRows(std::initializer_list<int> ys)
{
    Cells cells;
    for (int y : ys)
        for (int x = 1; x <= Columns; ++x)
            cells.emplace_back(x, y);
    return cells;
}

Cells checkerboard()
{
    Cells cells;
    for (int x = 1; x <= Columns; ++x)
        for (int y = 1; y <= Rows; ++y)
            if ((x + y) % 2 == 0)
                cells.emplace_back(x, y);
    return cells;
}

Cells without(Cells cells, const Cells &removed)
{
    std::erase_if(
        cells, [&](auto c) { return std::find(removed.begin(), removed.end(), c) != removed.end(); });
    return cells;
}

TEST_F(Step, KnownPatterns)
{
    const Cells plus = {{11, 11}, {10, 11}, {12, 11}, {11, 10}, {11, 12}};
    const Cells cornerless = without(block(30, 5, 4, 4), {{30, 5}, {33, 5}, {30, 8}, {33, 8}});
    const Evolution cases[] = {
        {"empty stays empty", {}, {{}, {}}},
        {"full stays full", block(1, 1, Columns, Rows), {block(1, 1, Columns, Rows)}},
        {"a lone cell dies", {{40, 12}}, {{}}},
        {"3x3 block: plus, centre, nothing", block(10, 10, 3, 3), {plus, {{11, 11}}, {}}},
        {"3x3 block across the wrap at (1, 1)", block(80, 24, 3, 3),
            {{{1, 1}, {1, 2}, {1, 24}, {2, 1}, {80, 1}}, {{1, 1}}, {}}},
        {"4x4 block loses its corners, then holds", block(30, 5, 4, 4), {cornerless, cornerless}},
        {"checkerboard: every cell ties and holds", checkerboard(), {checkerboard()}},
        {"one full row dies", fullRows({7}), {{}}},
        {"two adjacent full rows hold", fullRows({7, 8}), {fullRows({7, 8}), fullRows({7, 8})}},
        {"rows 24 and 1 hold across the wrap", fullRows({24, 1}), {fullRows({24, 1}), fullRows({24, 1})}},
    };
    for (const auto &c : cases) {
        A = model::fieldOf(c.start);
        for (std::size_t g = 0; g < c.generations.size(); ++g) {
            generation();
            EXPECT_EQ(model::text(A), model::text(model::fieldOf(c.generations[g])))
                << c.name << ", generation " << g + 1;
        }
    }
}

// Each fill, from a seed or from the clock, over a field of garbage: only
// alive or dead, about half alive, B untouched; from a seed, exactly the
// field a fresh generator of that seed gives when its draws go row by row
// and the top bit of each decides; and unrelated to the field before.
TEST(RandomFill, FairCoinDrawnRowByRowFromTheSeed)
{
    struct Case {
        const char *name;
        std::optional<std::uint32_t> seed; // none: from the clock
    };
    const Case cases[] = {
        {"seed 0", 0u},
        {"seed 1", 1u},
        {"seed 7", 7u},
        {"seed 8", 8u},
        {"seed 12345", 12345u},
        {"the largest seed", 0xFFFFFFFFu},
        {"the clock", std::nullopt},
    };
    std::memset(B.cells, 1, sizeof B.cells);
    const RAUM bBefore = B;
    RAUM before;
    clearField(before);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(A.cells, 0xAB, sizeof A.cells); // garbage to overwrite
        if (c.seed)
            ZUFALL(A, *c.seed);
        else
            ZUFALL(A);
        unsigned char bytes[sizeof A.cells];
        std::memcpy(bytes, A.cells, sizeof bytes);
        for (unsigned char b : bytes)
            ASSERT_LE(b, 1);
        // 960 expected, standard deviation about 22: 7 of them either way.
        EXPECT_NEAR(alive(A), 960, 160);
        EXPECT_EQ(0, std::memcmp(&bBefore, &B, sizeof B));
        if (c.seed) {
            std::mt19937 g(*c.seed);
            for (int y = 1; y <= Rows; ++y)
                for (int x = 1; x <= Columns; ++x)
                    ASSERT_EQ(A(x, y), g() < 0x80000000u) << "cell (" << x << ", " << y << ")";
        }
        int same = 0;
        for (int i = 0; i < Columns * Rows; ++i)
            same += A.cells[i] == before.cells[i];
        EXPECT_NEAR(same, 960, 160) << "the field before and this one should be unrelated";
        before = A;
    }
}

} // namespace
