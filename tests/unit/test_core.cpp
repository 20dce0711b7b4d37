// The majority step and the random fill, checked against plain models.
#include "model.h"
#include "rings.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace unittavik;
using model::alive;

namespace {

using Cells = std::vector<std::pair<int, int>>; // live cells, 1-based (x, y)

RAUM fieldOf(const Cells &live)
{
    RAUM r;
    clearField(r);
    for (auto [x, y] : live)
        r(x, y) = true;
    return r;
}

std::string describe(const RAUM &r)
{
    std::string s;
    for (int y = 1; y <= Rows; ++y) {
        for (int x = 1; x <= Columns; ++x)
            s += r(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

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
            ASSERT_EQ(describe(B), describe(reference)) << "field " << field << ", generation " << g + 1;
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
        A = fieldOf(c.start);
        for (std::size_t g = 0; g < c.generations.size(); ++g) {
            generation();
            EXPECT_EQ(describe(A), describe(fieldOf(c.generations[g]))) << c.name << ", generation " << g + 1;
        }
    }
}

TEST(RandomFill, FairCoinPerCellAndBTouchedNot)
{
    std::memset(B.cells, 1, sizeof B.cells);
    const RAUM bBefore = B;
    for (std::uint32_t seed : {0u, 1u, 42u, 0xFFFFFFFFu}) {
        std::memset(A.cells, 0xAB, sizeof A.cells); // garbage to overwrite
        ZUFALL(A, seed);
        unsigned char bytes[sizeof A.cells];
        std::memcpy(bytes, A.cells, sizeof bytes);
        for (unsigned char b : bytes)
            ASSERT_LE(b, 1) << "seed " << seed;
        // 960 expected, standard deviation about 22: 7 of them either way.
        EXPECT_NEAR(alive(A), 960, 160) << "seed " << seed;
    }
    EXPECT_EQ(0, std::memcmp(&bBefore, &B, sizeof B));

    ZUFALL(A); // from the clock
    EXPECT_NEAR(alive(A), 960, 160);
    EXPECT_EQ(0, std::memcmp(&bBefore, &B, sizeof B));
}

TEST(RandomFill, SeedDecidesTheField)
{
    RAUM one, two, three;
    ZUFALL(one, 7);
    ZUFALL(two, 7);
    ZUFALL(three, 8);
    EXPECT_EQ(0, std::memcmp(&one, &two, sizeof one));
    int same = 0;
    for (int i = 0; i < Columns * Rows; ++i)
        same += one.cells[i] == three.cells[i];
    EXPECT_NEAR(same, 960, 160) << "fields of different seeds should be unrelated";
}

TEST(RandomFill, DrawsRowByRowFromTheTopBit)
{
    RAUM r;
    ZUFALL(r, 12345);
    std::mt19937 g(12345);
    for (int y = 1; y <= Rows; ++y)
        for (int x = 1; x <= Columns; ++x)
            ASSERT_EQ(r(x, y), g() < 0x80000000u) << "cell (" << x << ", " << y << ")";
}

} // namespace
