// The majority step and the random fill, checked against plain models.
#include "modell.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace unittavik;
using modell::lebende;

namespace {

// A plain model of the field: indexed [x][y] from 0, wrapped with %.
using Modell = std::array<std::array<bool, Zeilen>, Spalten>;

// Builds the next generation in a fresh field, so each count sees the old state only. The size is
// added before % because the remainder of a negative number is negative in C++: x = 0 with dx = -1
// gives 79.
Modell referenzSchritt(const Modell &m)
{
    Modell n {};
    for (int x = 0; x < Spalten; ++x)
        for (int y = 0; y < Zeilen; ++y) {
            // The count includes the cell itself, so it runs from 0 to 9 and 5 is a majority
            // without ties. A live cell needs four live neighbours to stay, a dead one five to
            // come alive.
            int lebend = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    lebend += m[(x + dx + Spalten) % Spalten][(y + dy + Zeilen) % Zeilen];
            n[x][y] = lebend >= 5;
        }
    return n;
}

// Shifts from the field's 1-based coordinates to the model's 0-based ones: r(1, 1) becomes
// m[0][0].
Modell alsModell(const RAUM &r)
{
    Modell m {};
    for (int x = 0; x < Spalten; ++x)
        for (int y = 0; y < Zeilen; ++y)
            m[x][y] = r(x + 1, y + 1);
    return m;
}

using Zellen = std::vector<std::pair<int, int>>; // live cells, 1-based (x, y)

// Coordinates must lie within 1 to Spalten and 1 to Zeilen; a cell listed twice is simply alive.
RAUM feldAus(const Zellen &lebend)
{
    RAUM r;
    leeren(r);
    for (auto [x, y] : lebend)
        r(x, y) = true;
    return r;
}

// Gives the field as text, one line per row, so that a failed comparison prints both fields as
// pictures.
std::string beschreibe(const RAUM &r)
{
    std::string s;
    for (int y = 1; y <= Zeilen; ++y) {
        for (int x = 1; x <= Spalten; ++x)
            s += r(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The loop ends only at a match, so i must be a number that occurs among the nodes reached from
// anker.
ZAHL knoten(ZAHL anker, int i)
{
    while (anker->I != i)
        anker = anker->N;
    return anker;
}

// Puts AUFBAU before each test and takes down what hangs on XA and YA after it. The fields A and B
// are globals that keep their content between tests, so a test that steps A fills it first.
class Schritt : public ::testing::Test {
protected:
    void SetUp() override { AUFBAU(); }
    void TearDown() override
    {
        ABBAUX(XA);
        ABBAUY(YA);
    }

    // One generation the way the window does it: A into B, then B back into A.
    void generation()
    {
        SPIEL(A, B);
        kopieren(B, A);
    }
};

TEST_F(Schritt, MatchesModularReferenceOnRandomFields)
{
    // The fixed seed makes a failure repeatable: the same field and generation numbers lead to the
    // same cells again.
    std::mt19937 zufall(20261215);
    for (int feld = 0; feld < 200; ++feld) {
        // Runs from 20 to 79 percent and then starts over; field 75 gets 35.
        const int dichte = 20 + feld % 60; // percent alive: sparse to dense
        for (int i = 0; i < Spalten * Zeilen; ++i)
            A.Zelle[i] = static_cast<int>(zufall() % 100) < dichte;
        // The model is taken from A once per field and then steps on its own, so an error in SPIEL
        // or in kopieren cannot carry over into the expected result.
        Modell modell = alsModell(A);
        for (int g = 0; g < 30; ++g) {
            const RAUM vorher = A;
            SPIEL(A, B);
            ASSERT_EQ(0, std::memcmp(&vorher, &A, sizeof A)) << "the step wrote its source";
            ASSERT_EQ(X, XA);
            ASSERT_EQ(Y, YA);
            modell = referenzSchritt(modell);
            // Stops at the first difference, as the generations after it would differ merely as a
            // consequence.
            ASSERT_EQ(alsModell(B), modell) << "field " << feld << ", generation " << g + 1;
            kopieren(B, A);
        }
    }
}

TEST_F(Schritt, NeuDecidesEveryNeighbourhoodByMajority)
{
    // All 512 neighbourhoods, around an interior cell and around the corner
    // (1, 1), whose neighbours lie across both wraps.
    for (auto [cx, cy] : {std::pair {40, 12}, std::pair {1, 1}}) {
        // For the cell (1, 1) the V side leads to column 80 and row 24, so the same loop covers
        // the wrap in both directions.
        const ZAHL sx = knoten(XA, cx), sy = knoten(YA, cy);
        for (unsigned muster = 0; muster < 512; ++muster) {
            RAUM r;
            // Everything outside the neighbourhood alive, so a misplaced read shows.
            std::memset(r.Zelle, 1, sizeof r.Zelle);
            const ZAHL spalten[3] = {sx->V, sx, sx->N}, zeilen[3] = {sy->V, sy, sy->N};
            // Bit k stands for column k % 3 and row k / 3 of the neighbourhood. Pattern 16 has bit
            // 4 alone, which is the cell itself, so the count is 1 and the cell must die.
            for (int k = 0; k < 9; ++k)
                r(spalten[k % 3]->I, zeilen[k / 3]->I) = (muster >> k) & 1;
            const RAUM vorher = r;
            EXPECT_EQ(NEU(r, *sx, *sy), std::bitset<9>(muster).count() >= 5)
                << "cell (" << cx << ", " << cy << "), pattern " << muster;
            EXPECT_EQ(0, std::memcmp(&vorher, &r, sizeof r));
        }
    }
}

struct Verlauf {
    const char *name;
    Zellen start;
    // An empty inner list is an empty field that is still checked; the number of entries decides
    // how many steps are made.
    std::vector<Zellen> generationen; // the expected fields after 1, 2, ... steps
};

// Coordinates past an edge wrap to the other side. With x0 = 80 and dx = 1 the sum is 79 + 1 + 80
// = 160, and 160 % 80 + 1 is column 1.
Zellen block(int x0, int y0, int breite, int hoehe)
{
    Zellen z;
    for (int dx = 0; dx < breite; ++dx)
        for (int dy = 0; dy < hoehe; ++dy)
            z.emplace_back((x0 - 1 + dx + Spalten) % Spalten + 1, (y0 - 1 + dy + Zeilen) % Zeilen + 1);
    return z;
}

Zellen zeilen(std::initializer_list<int> ys)
{
    Zellen z;
    for (int y : ys)
        for (int x = 1; x <= Spalten; ++x)
            z.emplace_back(x, y);
    return z;
}

// A live cell counts itself and four diagonal neighbours, 5 in all, and stays. A dead one counts
// the four beside, above and below it and stays dead. Both sizes are even, so the pattern
// continues unbroken across the wraps.
Zellen schachbrett()
{
    Zellen z;
    for (int x = 1; x <= Spalten; ++x)
        for (int y = 1; y <= Zeilen; ++y)
            if ((x + y) % 2 == 0)
                z.emplace_back(x, y);
    return z;
}

// z is a copy, so the caller's list stays whole; cells in weg that z lacks have no effect.
Zellen ohne(Zellen z, const Zellen &weg)
{
    std::erase_if(z, [&](auto c) { return std::find(weg.begin(), weg.end(), c) != weg.end(); });
    return z;
}

TEST_F(Schritt, KnownPatterns)
{
    // In a 3x3 block a corner counts 4 and dies, while a side cell counts 6 and the centre 9. In
    // the plus the centre counts 5 and stays, but each arm counts 4, so one cell remains, and that
    // dies next.
    const Zellen plus = {{11, 11}, {10, 11}, {12, 11}, {11, 10}, {11, 12}};
    // Each corner of the 4x4 block counts 4 and dies. Afterwards a side cell such as (31, 5) still
    // counts exactly 5, so this shape holds.
    const Zellen vier = ohne(block(30, 5, 4, 4), {{30, 5}, {33, 5}, {30, 8}, {33, 8}});
    const Verlauf faelle[] = {
        {"empty stays empty", {}, {{}, {}}},
        {"full stays full", block(1, 1, Spalten, Zeilen), {block(1, 1, Spalten, Zeilen)}},
        {"a lone cell dies", {{40, 12}}, {{}}},
        {"3x3 block: plus, centre, nothing", block(10, 10, 3, 3), {plus, {{11, 11}}, {}}},
        {"3x3 block across the wrap at (1, 1)", block(80, 24, 3, 3),
            {{{1, 1}, {1, 2}, {1, 24}, {2, 1}, {80, 1}}, {{1, 1}}, {}}},
        {"4x4 block loses its corners, then holds", block(30, 5, 4, 4), {vier, vier}},
        {"checkerboard: every cell ties and holds", schachbrett(), {schachbrett()}},
        {"one full row dies", zeilen({7}), {{}}},
        {"two adjacent full rows hold", zeilen({7, 8}), {zeilen({7, 8}), zeilen({7, 8})}},
        {"rows 24 and 1 hold across the wrap", zeilen({24, 1}), {zeilen({24, 1}), zeilen({24, 1})}},
    };
    for (const auto &fall : faelle) {
        A = feldAus(fall.start);
        for (std::size_t g = 0; g < fall.generationen.size(); ++g) {
            // A carries on from step to step, so entry g is compared after g + 1 generations from
            // the start.
            generation();
            EXPECT_EQ(beschreibe(A), beschreibe(feldAus(fall.generationen[g])))
                << fall.name << ", generation " << g + 1;
        }
    }
}

TEST(Zufall, FairCoinPerCellAndBTouchedNot)
{
    // With B all alive, a random fill that reached it would show as dead cells.
    std::memset(B.Zelle, 1, sizeof B.Zelle);
    const RAUM bVorher = B;
    // The seeds include both ends of the 32-bit range.
    for (std::uint32_t saat : {0u, 1u, 42u, 0xFFFFFFFFu}) {
        // 0xAB is no valid cell value, so a byte that ZUFALL leaves out fails the check for 0 or
        // 1. The bytes are copied out and checked raw before lebende reads them as cells.
        std::memset(A.Zelle, 0xAB, sizeof A.Zelle); // garbage to overwrite
        ZUFALL(A, saat);
        unsigned char bytes[sizeof A.Zelle];
        std::memcpy(bytes, A.Zelle, sizeof bytes);
        for (unsigned char b : bytes)
            ASSERT_LE(b, 1) << "seed " << saat;
        // 960 expected, standard deviation about 22: 7 of them either way.
        EXPECT_NEAR(lebende(A), 960, 160) << "seed " << saat;
    }
    EXPECT_EQ(0, std::memcmp(&bVorher, &B, sizeof B));

    // This seed differs from run to run, so the wide tolerance matters here: chance alone
    // practically never leaves it.
    ZUFALL(A); // from the clock
    EXPECT_NEAR(lebende(A), 960, 160);
    EXPECT_EQ(0, std::memcmp(&bVorher, &B, sizeof B));
}

TEST(Zufall, SeedDecidesTheField)
{
    RAUM eins, zwei, drei;
    ZUFALL(eins, 7);
    ZUFALL(zwei, 7);
    ZUFALL(drei, 8);
    EXPECT_EQ(0, std::memcmp(&eins, &zwei, sizeof eins));
    // Two unrelated fair fields agree in a cell half the time, so about 960 of the 1920 match;
    // equal fields would give 1920.
    int gleich = 0;
    for (int i = 0; i < Spalten * Zeilen; ++i)
        gleich += eins.Zelle[i] == drei.Zelle[i];
    EXPECT_NEAR(gleich, 960, 160) << "fields of different seeds should be unrelated";
}

// Pins the exact use of the generator, so a given seed keeps its field. Each cell takes one draw,
// row after row: cell (1, 2) gets the 81st. A clear top bit means alive, so 0x7FFFFFFF gives a
// live cell and 0x80000000 a dead one.
TEST(Zufall, DrawsRowByRowFromTheTopBit)
{
    RAUM r;
    ZUFALL(r, 12345);
    std::mt19937 g(12345);
    for (int y = 1; y <= Zeilen; ++y)
        for (int x = 1; x <= Spalten; ++x)
            ASSERT_EQ(r(x, y), g() < 0x80000000u) << "cell (" << x << ", " << y << ")";
}

} // namespace
