// Patterns read and written: RLE as Golly writes a whole 80 x 24 torus, and
// a table of texts the reader takes, places or refuses.
#include "deeptree.h"
#include "model.h"
#include "pattern.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

namespace {

using Cells = std::set<std::pair<int, int>>; // (column, row), both 0-based, as the grid counts

// The pairs count from 0 while RAUM's operator() counts from 1, so both indices move up by one:
// the pair {79, 23} becomes f(80, 24), the last cell. Nothing here checks the range, so a set
// handed in must stay within columns 0 to 79 and rows 0 to 23.
RAUM fieldOf(const Cells &live)
{
    // The loop below writes live cells only, so the others have to be dead from the start.
    RAUM f {};
    for (auto [c, r] : live)
        f(c + 1, r + 1) = true;
    return f;
}

// Undoes fieldOf, moving back to 0-based pairs. It visits all 1920 cells, so a cell that is live
// by mistake lands in the set just as an expected one does.
Cells liveOf(const RAUM &f)
{
    Cells live;
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            if (f(c + 1, r + 1))
                live.insert({c, r});
    return live;
}

// Gives text such as "(39, 12) (40, 12) ", so that a failed comparison prints coordinates. A
// std::set is sorted, here by column and then by row, so equal sets give equal strings in whatever
// order their cells were inserted.
std::string show(const Cells &live)
{
    std::ostringstream s;
    for (auto [c, r] : live)
        s << '(' << c << ", " << r << ") ";
    return s.str();
}

// Takes the lowest bit of one drawn number for each cell. The C++ standard fixes the sequence of
// std::mt19937 for a given seed, so the seed named in a failure is enough to build the same field
// again.
RAUM randomField(unsigned seed)
{
    std::mt19937 random(seed);
    RAUM f;
    for (bool &cell : f.cells)
        cell = random() & 1;
    return f;
}

// Pieces of text one after another (GCC 12 warns, wrongly, of overlapping
// copies in a chain of + on temporaries).
std::string concat(std::initializer_list<std::string_view> pieces)
{
    // The views need to stay valid only during the call: temporaries such as std::string(900000,
    // 'B') in the braced list live until the caller's full expression ends, and their characters
    // are copied into out.
    std::string out;
    for (std::string_view piece : pieces)
        out += piece;
    return out;
}

// The first line these tests expect from writeRle, whatever the cells are. It ends in a digit,
// which is why the line checks in LinesAndRoundTrips have to step over it.
const std::string header = "x = 80, y = 24, rule = B5678/S45678:T80,24\n";

TEST(PatternWrite, AsGollyCopiesTheWholeTorus)
{
    // A field without live cells has no rows to write, so only the closing mark follows the
    // header.
    EXPECT_EQ(pattern::writeRle(fieldOf({})), header + "!\n");
    // Three cells far apart show how gaps are counted: "o" is (0, 0), "3$" goes from row 0 to row
    // 3, "5bo" skips five dead cells to (5, 3), "20$" goes on to row 23, and "79bo" reaches the
    // last column.
    EXPECT_EQ(pattern::writeRle(fieldOf({{0, 0}, {5, 3}, {79, 23}})), header + "o3$5bo20$79bo!\n");
    // Dead cells at the end of a row and blank rows at the end are left out.
    EXPECT_EQ(pattern::writeRle(fieldOf({{1, 1}, {2, 1}, {3, 1}})), header + "$b3o!\n");

    // A full field: 23 times "80o$" and "80o!", the line broken before the
    // item "80o" that would make it 71 characters long.
    RAUM full;
    // Every cell is set here, so it does not matter what full held before.
    std::fill(std::begin(full.cells), std::end(full.cells), true);
    std::string rows;
    for (int r = 0; r < Rows; ++r) {
        // Each item "80o$" is 4 characters long, so rows 0 to 16 fill 17 * 4 = 68. The "80o" of
        // row 17 would bring the line to 71, over the limit of 70, so the break comes before it;
        // the remaining 7 rows take 28 characters.
        if (r == 17)
            rows += '\n';
        // The last row is closed by "!" alone, without a "$" before it.
        rows += r + 1 < Rows ? "80o$" : "80o!";
    }
    EXPECT_EQ(pattern::writeRle(full), header + rows + "\n");
}

// Lines of at most 70 characters, a count never apart from its letter, and
// what is written reads back as the same field, in RLE and in plaintext.
TEST(PatternWrite, LinesAndRoundTrips)
{
    // The seed goes into the trace because the fields are random: it is what a maintainer needs to
    // rebuild the failing one with randomField.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        const RAUM field = randomField(seed);
        const std::string rle = pattern::writeRle(field);
        std::istringstream lines(rle);
        std::string line;
        // Reading the header off first keeps it out of the checks below. It ends in "24", so the
        // check for a digit at the end of a line would fail on it.
        std::getline(lines, line); // the header
        while (std::getline(lines, line)) {
            EXPECT_LE(line.size(), 70u) << line;
            // A digit at the end of a line would be a count whose letter stands on the next one.
            // The cast is needed because std::isdigit is undefined for negative values, which a
            // plain char can hold; the test for an empty line guards back().
            EXPECT_FALSE(!line.empty() && std::isdigit(static_cast<unsigned char>(line.back()))) << line;
        }
        // Both written forms go through the same reader, which has to tell the format from the
        // text itself. A whole field fills the torus, so it must come back in place, with nothing
        // shifted by centring and nothing dropped.
        for (const std::string &text : {rle, pattern::writeCells(field)}) {
            const pattern::Reading back = pattern::read(text);
            // ASSERT leaves the test at once, since the field of a failed reading says nothing
            // about the round trip.
            ASSERT_TRUE(back.ok) << back.error;
            EXPECT_TRUE(model::equal(back.field, field));
            EXPECT_EQ(back.dropped, 0);
            EXPECT_EQ(back.otherRule, "");
        }
    }
    // Plaintext keeps dead cells and blank rows that RLE leaves out: even with two live cells the
    // text has 24 * (80 + 1) = 1944 characters, 80 cells and a line end for each row. Trimmed rows
    // or an added comment line would change that size.
    EXPECT_EQ(pattern::writeCells(fieldOf({{0, 0}, {79, 23}})).size(), std::size_t(Rows * (Columns + 1)));
}

// One row of the table of readable texts. The last two members have defaults, so a row for a
// pattern that loses nothing and uses tavik's rule stops after its cells. Initialisation follows
// the order of the members, so a row that names another rule has to spell out dropped as 0 first.
struct Accepted {
    const char *what;
    std::string text;
    Cells live;
    long long dropped = 0;
    std::string otherRule = {};
};

// Each form the reader takes, and where it puts the cells: centred at
// column 40 - w / 2 and row 12 - h / 2, or at Pos plus (40, 12).
TEST(PatternRead, AcceptedFormsAndPlacement)
{
    // Where "3o" lands when centred: column 40 - 3 / 2 = 39, with integer division, and row 12 - 1
    // / 2 = 12. Rows that differ only in header, comments or line ends share this set.
    const Cells row3 = {{39, 12}, {40, 12}, {41, 12}};
    const Accepted cases[] = {
        // The forms.
        {"header, LF", "x = 3, y = 1, rule = B5678/S45678\n3o!\n", row3},
        {"header, CRLF", "x = 3, y = 1, rule = B5678/S45678\r\n3o!\r\n", row3},
        {"no header", "3o!", row3},
        {"no rule in the header", "x = 3, y = 1\n3o!\n", row3},
        {"comment lines", "#N Blinker\r\n#C a comment\r\n#O someone\r\n#r 23/3\r\nx = 3, y = 1\r\n3o!\r\n",
            row3},
        {"a byte order mark", "\xEF\xBB\xBFx = 3, y = 1\n3o!\n", row3},
        {"'.' and 'A'", "x = 3, y = 1\nA.A!", {{39, 12}, {41, 12}}},
        {"runs over lines, spaces between", "x = 3, y = 3\nbo$\n 2\no\n$3o ! trailing words",
            {{40, 11}, {39, 12}, {40, 12}, {39, 13}, {40, 13}, {41, 13}}},
        {"text after '!'", "x = 1, y = 1\no!\nthis is a comment too\n", {{40, 12}}},
        {"plaintext", "!Name: glider\n!\n.O.\n..O\nOOO\n",
            {{40, 11}, {41, 12}, {39, 13}, {40, 13}, {41, 13}}},
        {"plaintext with '*' and CRLF", "!x\r\n*.*\r\n", {{39, 12}, {41, 12}}},
        {"plaintext without comments, blank rows inside", ".O\n\n.O\n", {{40, 11}, {40, 13}}},
        {"plaintext of dead cells alone", "....\n", {}},
        {"RLE of no cells", "x = 0, y = 0, rule = B5678/S45678:T80,24\n!\n", {}},
        // The notations of the rule.
        {"B/S with the torus", "x = 1, y = 1, rule = B5678/S45678:T80,24\no!", {{40, 12}}},
        {"lower case", "x = 1, y = 1, rule = b5678/s45678:t80,24\no!", {{40, 12}}},
        {"S/B", "x = 1, y = 1, rule = S45678/B5678\no!", {{40, 12}}},
        {"survival/birth digits", "x = 1, y = 1, rule = 45678/5678\no!", {{40, 12}}},
        {"digits in another order", "x = 1, y = 1, rule = B8765/S87654\no!", {{40, 12}}},
        {"another rule", "x = 3, y = 1, rule = B3/S23\n3o!", row3, 0, "B3/S23"},
        {"the rule on another torus", "x = 1, y = 1, rule = B5678/S45678:T40,20\no!", {{40, 12}}, 0,
            "B5678/S45678:T40,20"},
        {"another rule without letters", "x = 1, y = 1, rule = 23/3\no!", {{40, 12}}, 0, "23/3"},
        // Centring: even and odd sizes, the header's size over the cells'.
        {"4 x 4 starts at 38, 10", "x = 4, y = 4\n4o$4o$4o$4o!",
            [] {
                // 40 - 4 / 2 = 38 and 12 - 4 / 2 = 10, so the square covers columns 38 to 41 and
                // rows 10 to 13.
                Cells c;
                for (int x = 38; x < 42; ++x)
                    for (int y = 10; y < 14; ++y)
                        c.insert({x, y});
                return c;
            }()},
        {"the header's size counts", "x = 10, y = 6\no!", {{35, 9}}},
        {"without a header, the size as written", "2b$$o5b!", {{37, 13}}},
        {"the whole torus", header + "o3$5bo20$79bo!\n", {{0, 0}, {5, 3}, {79, 23}}},
        // Golly's position.
        {"Pos at the top left corner", "#CXRLE Pos=-40,-12\nx = 1, y = 1, rule = B5678/S45678:T80,24\no!",
            {{0, 0}}},
        {"Pos at the bottom right corner", "#CXRLE Pos=39,11 Gen=7\nx = 1, y = 1\no!", {{79, 23}}},
        {"Pos before other comments", "#N x\n#CXRLE Pos=0,0\n#C y\nx = 3, y = 1\n3o!",
            {{40, 12}, {41, 12}, {42, 12}}},
        // Cells outside the torus are dropped and counted.
        // A pattern larger than the torus starts at its top left corner.
        {"wider than the torus", "x = 82, y = 1\n82o!",
            [] {
                // Only the width is too large here, yet the row is 0 and not the centred 12: one
                // side that does not fit sends both coordinates to the corner. Of the 82 cells,
                // columns 80 and 81 are lost.
                Cells c;
                for (int x = 0; x < 80; ++x)
                    c.insert({x, 0});
                return c;
            }(),
            2},
        {"taller than the torus",
            "x = 1, y = 26\n" +
                [] {
                    // Builds "o$o$...$o" with 26 cells, the "$" standing before each cell except
                    // the first, so that no row end is left over before the "!".
                    std::string s;
                    for (int r = 0; r < 26; ++r)
                        s += r ? "$o" : "o";
                    return s + "!";
                }(),
            [] {
                // The counterpart of the wide pattern: the height alone is too large, and the
                // column becomes 0 as well. Rows 24 and 25 are lost.
                Cells c;
                for (int y = 0; y < 24; ++y)
                    c.insert({0, y});
                return c;
            }(),
            2},
        {"larger than the torus, without a header", "3$81bo!", {}, 1},
        {"Pos off the field", "#CXRLE Pos=100,0\nx = 1, y = 1\no!", {}, 1},
        {"Pos half off the field", "#CXRLE Pos=38,-13\nx = 3, y = 2\n3o$3o!", {{78, 0}, {79, 0}}, 4},
        {"a huge run, clipped", "#CXRLE Pos=-40,0\n2000000000o!",
            [] {
                // Pos=-40,0 plus (40, 12) starts the run at column 0 of row 12. The first 80 cells
                // fill that row, and the other 1999999920 count as dropped; they do not wrap round
                // the torus.
                Cells c;
                for (int x = 0; x < 80; ++x)
                    c.insert({x, 12});
                return c;
            }(),
            2000000000 - 80},
    };
    // The table is checked by one loop, and the trace tells which row failed. A text that cannot
    // be read ends the whole test through ASSERT, so later rows are then not tried.
    for (const Accepted &c : cases) {
        SCOPED_TRACE(c.what);
        const pattern::Reading r = pattern::read(c.text);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.error, "");
        // The sets are compared as text from show, so that a mismatch lists both groups of
        // coordinates.
        EXPECT_EQ(show(liveOf(r.field)), show(c.live));
        EXPECT_EQ(r.dropped, c.dropped);
        EXPECT_EQ(r.otherRule, c.otherRule);
    }
}

// Replaces each LF by the given line end. The text must use LF alone: one that already held CRLF
// would come out with a doubled CR.
std::string withLineEnds(const std::string &text, const std::string &end)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? end : std::string(1, c);
    return out;
}

// Every format with LF, CRLF and CR alone (old Mac files) at the line ends:
// the same cells each time.
TEST(PatternRead, EveryLineEndInEveryFormat)
{
    // The 3 x 3 pattern centred: 40 - 3 / 2 = 39 and 12 - 3 / 2 = 11 give columns 39 to 41 and
    // rows 11 to 13. The formats with positions of their own are written so that they land on the
    // same cells.
    const Cells glider = {{40, 11}, {41, 12}, {39, 13}, {40, 13}, {41, 13}};
    // In the macrocell text the root of level 4 has its centre at Golly's (0, 1), which is (40,
    // 13) here. Leaf 1 is the north-east quadrant, columns 40 to 47 and rows 5 to 12, so its "*"
    // after six "$" is (40, 11) and the ".*" below is (41, 12). Leaf 2, south-west, gives (39,
    // 13), and leaf 3, south-east, gives (40, 13) and (41, 13).
    const struct {
        const char *what;
        std::string text;
        pattern::Format format;
    } cases[] = {
        {"RLE", "#N glider\nx = 3, y = 3, rule = B5678/S45678\nbo$2bo$3o!\n", pattern::Format::Rle},
        {"RLE over lines", "x = 3, y = 3\nbo$\n2bo$\n3o!\n", pattern::Format::Rle},
        {"plaintext", "!Name: glider\n.O.\n..O\nOOO\n", pattern::Format::Plaintext},
        {"plaintext without a comment", ".O.\n..O\nOOO\n", pattern::Format::Plaintext},
        {"Life 1.05", "#Life 1.05\n#D glider\n#P 0 -1\n*\n.*\n#P -1 1\n***\n", pattern::Format::Life105},
        {"Life 1.06", "#Life 1.06\n0 -1\n1 0\n-1 1\n0 1\n1 1\n", pattern::Format::Life106},
        {"macrocell", "[M2] (golly 3.3)\n#R B3/S23\n$$$$$$*$.*$\n.......*$\n**$\n4 0 1 2 3\n",
            pattern::Format::Macrocell},
    };
    for (const auto &c : cases)
        for (const char *end : {"\n", "\r\n", "\r"}) {
            // The label is worked out from the characters: "\r" and "\r\n" begin alike, and end[1]
            // is the terminating zero only in the shorter one.
            SCOPED_TRACE(std::string(c.what) + (end[0] == '\n' ? ", LF" : end[1] ? ", CRLF" : ", CR"));
            const pattern::Reading r = pattern::read(withLineEnds(c.text, end));
            ASSERT_TRUE(r.ok) << r.error;
            // Checks that the format is recognised and not merely that the cells fit, as a text
            // taken for another format could give some of the same cells.
            EXPECT_EQ(r.format, c.format);
            EXPECT_EQ(show(liveOf(r.field)), show(glider));
            EXPECT_EQ(r.live, 5);
            // Must hold for the formats without a closing mark too: only RLE is expected to end
            // with "!".
            EXPECT_FALSE(r.unterminated);
        }
}

// Like Accepted, with the kind of states and the missing end added. Here states stands before
// dropped, so rows cannot be moved between the two tables unchanged: a row with a count of dropped
// cells or another rule must name its states first.
struct Read {
    const char *what;
    std::string text;
    Cells live;
    pattern::States states = pattern::States::Two;
    long long dropped = 0;
    std::string otherRule = {};
    bool unterminated = false;
};

// The formats beyond two-state RLE and plaintext, cells of more states,
// the rule's spellings, patterns without live cells and without an end.
TEST(PatternRead, FormatsStatesAndEdges)
{
    using pattern::States;
    // x = 6 for every row: from column 37 on.
    const Read cases[] = {
        // States: of LifeHistory and its kin the odd ones are alive, of
        // Generations the first, of any other rule every one but 0.
        {"LifeHistory", "x = 6, y = 1, rule = LifeHistory\nABCDEF!", {{37, 12}, {39, 12}, {41, 12}},
            States::History, 0, "LifeHistory"},
        {"a History rule", "x = 6, y = 1, rule = B3/S23History\n.2A.2B!", {{38, 12}, {39, 12}},
            States::History, 0, "B3/S23History"},
        {"LifeSuper, beyond X", "x = 6, y = 1, rule = LifeSuper\n2ApAB.pB!", {{37, 12}, {38, 12}, {39, 12}},
            States::History, 0, "LifeSuper"},
        {"Generations", "x = 6, y = 1, rule = 345/2/4\nABCA2.!", {{37, 12}, {40, 12}}, States::Generations, 0,
            "345/2/4"},
        {"Generations in B/S/C", "x = 6, y = 1, rule = B2/S345/C5\nABCDA.!", {{37, 12}, {41, 12}},
            States::Generations, 0, "B2/S345/C5"},
        {"Generations on a torus", "x = 6, y = 1, rule = 345/2/4:T80,24\n6A!",
            {{37, 12}, {38, 12}, {39, 12}, {40, 12}, {41, 12}, {42, 12}}, States::Generations, 0,
            "345/2/4:T80,24"},
        {"another rule of more states", "x = 6, y = 1, rule = WireWorld\nABC.xA!",
            {{37, 12}, {38, 12}, {39, 12}, {41, 12}}, States::Other, 0, "WireWorld"},
        {"another rule, two states written", "x = 6, y = 1, rule = Codd\nA4.o!", {{37, 12}, {42, 12}},
            States::Two, 0, "Codd"},
        {"letters of a two-state rule", "x = 6, y = 1, rule = B3/S23\n3xpA.y!",
            {{37, 12}, {38, 12}, {39, 12}, {40, 12}, {42, 12}}, States::Two, 0, "B3/S23"},
        {"letters of tavik's rule", "x = 6, y = 1\no2CX2b!", {{37, 12}, {38, 12}, {39, 12}, {40, 12}}},
        // The rule's spellings that are tavik's own.
        {"B/S without a slash", "x = 1, y = 1, rule = B5678S45678\no!", {{40, 12}}},
        {"b/s without a slash", "x = 1, y = 1, rule = b5678s45678:T80,24\no!", {{40, 12}}},
        {"S/B without a slash", "x = 1, y = 1, rule = S45678B5678\no!", {{40, 12}}},
        {"another rule without a slash", "x = 1, y = 1, rule = B3S23\no!", {{40, 12}}, States::Two, 0,
            "B3S23"},
        // No closing '!': what is there is read.
        {"RLE without its end", "x = 3, y = 2\n3o$3o\n",
            {{39, 11}, {40, 11}, {41, 11}, {39, 12}, {40, 12}, {41, 12}}, States::Two, 0, "", true},
        {"a header alone", "x = 3, y = 2, rule = B3/S23\n", {}, States::Two, 0, "B3/S23", true},
        // No live cell is a pattern too.
        {"RLE of '!' alone", "!", {}},
        {"RLE of a count and '!'", "3!", {}},
        {"plaintext of dots", "...", {}},
        {"Life 1.06 of no cell", "#Life 1.06\n", {}},
        {"macrocell of no node", "[M2] (golly 3.3)\n#R B3/S23\n", {}, States::Two, 0, "B3/S23"},
        // Life 1.05 and 1.06 at Golly's positions.
        {"Life 1.05 without a block position", "#Life 1.05\n**\n", {{40, 12}, {41, 12}}},
        {"Life 1.05 as WinLifeSearch copies it", "#P 39 11\n*\n", {{79, 23}}},
        {"Life 1.05 with its own rule", "#Life 1.05\n#R 23/3\n#P -40 -12\n*.*\n", {{0, 0}, {2, 0}},
            States::Two, 0, "23/3"},
        {"Life 1.05 in tavik's rule", "#Life 1.05\n#R 45678/5678\n#P -40 -12\n*.*\n", {{0, 0}, {2, 0}}},
        {"Life 1.06 off the torus", "#Life 1.06\n-41 0\n40 0\n0 -13\n0 12\n-40 -12\n", {{0, 0}}, States::Two,
            4},
        // The last row any grid has, as Life 1.06 and RLE take it too.
        {"Life 1.05 at the last row of any grid", "#Life 1.05\n#P 0 2147483647\n*\n#P -40 -12\n*\n", {{0, 0}},
            States::Two, 1},
        {"Life 1.06 at the last row of any grid", "#Life 1.06\n0 2147483647\n-40 -12\n", {{0, 0}},
            States::Two, 1},
        // Macrocell: a level-1 node of states, a deep tree, a leaf off the torus.
        {"macrocell of states", "[M2]\n#R 345/2/4\n1 0 1 2 3\n2 0 0 0 1\n3 2 0 0 0\n", {{39, 11}},
            States::Generations, 0, "345/2/4"},
        {"macrocell off the torus", "[M2]\n**$\n4 1 0 0 0\n5 2 0 0 0\n6 0 0 0 3\n7 0 0 0 4\n", {},
            States::Two, 2},
    };
    // Two macrocell rows traced. "1 0 1 2 3" is a square of states in which only state 1,
    // north-east, is alive under Generations; as the south-east quarter of a node that is itself
    // the north-west quarter of the 8 x 8 root, it puts that cell one up and one left of the
    // root's centre, hence (39, 11). In the row off the torus, the leaf of two cells starts 32
    // columns and 32 rows past the centre, at (72, 45): the column would fit, the row does not,
    // and both cells are dropped.
    for (const Read &c : cases) {
        SCOPED_TRACE(c.what);
        const pattern::Reading r = pattern::read(c.text);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(show(liveOf(r.field)), show(c.live));
        // live counts what is left on the field and dropped what is not: of the five cells in
        // "Life 1.06 off the torus", 1 is live and 4 are dropped.
        EXPECT_EQ(r.live, (long long)c.live.size());
        EXPECT_EQ(r.states, c.states);
        EXPECT_EQ(r.dropped, c.dropped);
        EXPECT_EQ(r.otherRule, c.otherRule);
        EXPECT_EQ(r.unterminated, c.unterminated);
    }
}

// A macrocell tree far larger than the torus, as deep as 1 MiB of lines
// allows: only what overlaps the torus is visited, and the cells beyond
// are counted as far as they can be.
TEST(PatternRead, DeepMacrocellTreesAreClipped)
{
    // Filled in by deepMacrocellTree through the pointer. The assertion on it guards the purpose
    // of the test: with a shallow tree the checks below could pass without showing that great
    // depth is handled.
    int level = 0;
    const std::string text = deepMacrocellTree(&level);
    ASSERT_GT(level, 30000);
    const pattern::Reading r = pattern::read(text);
    ASSERT_TRUE(r.ok) << r.error;
    // A cell every 8 columns and rows, from Golly's (0, 1), where every
    // node of the tree has a corner: columns 0, 8, ..., 72 and rows 5, 13,
    // 21.
    Cells expected;
    // Ten columns times three rows make 30 cells. The rows start at 5 because Golly's (0, 1) is
    // row 13 here, and 13 - 8 = 5.
    for (int x = 0; x < 80; x += 8)
        for (int y = 5; y < 24; y += 8)
            expected.insert({x, y});
    EXPECT_EQ(show(liveOf(r.field)), show(expected));
    // The number of cells outside is far beyond a long long, so the count is expected to stop at
    // the largest value and not to overflow.
    EXPECT_EQ(r.dropped, std::numeric_limits<long long>::max());
    // Only this part of the sentence is looked for, as the largest value stands for "too many to
    // count" and must not be printed as if it were exact.
    EXPECT_NE(pattern::remarks(r).find("Mehr lebendige Zellen, als sich zählen lassen"), std::string::npos);

    // A chain of nodes of 100 levels, each in the north-west quadrant of the
    // next, in the south-east quadrant of the root: its one cell lies at
    // Golly's (0, 1), the root's centre.
    std::string chain = "[M2]\n*$\n";
    // Nodes are numbered in the order of their lines. The leaf is node 1 at level 3, so the node
    // of level l is number l - 2 and names number l - 3 as its first quadrant: "4 1 0 0 0" is node
    // 2, and "100 97 0 0 0" is node 98.
    for (int l = 4; l <= 100; ++l)
        chain += std::to_string(l) + ' ' + std::to_string(l - 3) + " 0 0 0\n";
    // The root takes node 98 as its last quadrant. The cell sits in the north-west corner of that
    // quadrant, which touches the root's centre however large the tree is.
    chain += "101 0 0 0 98\n";
    const pattern::Reading one = pattern::read(chain);
    ASSERT_TRUE(one.ok) << one.error;
    EXPECT_EQ(show(liveOf(one.field)), show({{40, 13}}));

    // Level 10: 4^7 cells, 30 of them on the torus.
    const std::size_t tenth = text.find("\n11 ");
    const pattern::Reading small = pattern::read(text.substr(0, tenth + 1));
    ASSERT_TRUE(small.ok) << small.error;
    EXPECT_EQ(show(liveOf(small.field)), show(expected));
    // A leaf of level 3 holds one cell and each further level multiplies by four: 4^7 = 2^14 =
    // 16384 cells, less the 30 on the torus, leaves 16354. Unlike the full tree, this count has to
    // be exact.
    EXPECT_EQ(small.dropped, (1 << 14) - 30);
}

// The sentences are compared whole, including the no-break spaces (U+00A0) around the numbers, so
// a change of wording in the reader has to be repeated here.
TEST(PatternRead, RemarksSayWhatWasLost)
{
    EXPECT_EQ(pattern::remarks(pattern::read("3o!")), "");
    EXPECT_EQ(pattern::remarks(pattern::read("x = 1, y = 1, rule = B3/S23\no!")),
        "Das Muster ist für die Regel B3/S23 geschrieben; tavik rechnet immer mit B5678/S45678 auf dem "
        "Torus von 80\u00A0×\u00A024 Zellen.");
    // Pos=39,0 puts the two cells at columns 79 and 80. One falls off, which calls for the
    // singular; the next case loses two and needs the plural, with the remark on the rule before
    // it on a line of its own.
    EXPECT_EQ(pattern::remarks(pattern::read("#CXRLE Pos=39,0\n2o!")),
        "1 lebendige Zelle lag außerhalb des Felds von 80\u00A0×\u00A024 Zellen und wurde weggelassen.");
    EXPECT_EQ(pattern::remarks(pattern::read("x = 82, y = 1, rule = 23/3\n82o!")),
        "Das Muster ist für die Regel 23/3 geschrieben; tavik rechnet immer mit B5678/S45678 auf dem Torus "
        "von 80\u00A0×\u00A024 Zellen.\n2 lebendige Zellen lagen außerhalb des Felds von 80\u00A0×\u00A024 "
        "Zellen und wurden "
        "weggelassen.");
    // This and the next string enclose the name of the rule, so that the table spells out only
    // what differs between its rows.
    const std::string rule = "Das Muster ist für die Regel ";
    const std::string always
        = " geschrieben; tavik rechnet immer mit B5678/S45678 auf dem Torus von 80\u00A0×\u00A024 Zellen.";
    const struct {
        std::string text, says;
    } cases[] = {
        {"x = 2, y = 1, rule = LifeHistory\nAB!",
            rule + "LifeHistory" + always
                + "\nDie Zellen des Musters haben mehr als zwei Zustände: tavik hat die ungeraden (A, C, E) "
                  "als "
                  "lebendig "
                  "gelesen, die geraden als tot."},
        {"x = 2, y = 1, rule = 345/2/4\nAB!",
            rule + "345/2/4" + always
                + "\nDie Regel des Musters ist eine Generations-Regel mit 4 Zuständen: tavik hat Zustand 1 "
                  "(A) als lebendig "
                  "gelesen, "
                  "die sterbenden Zustände als tot."},
        {"x = 2, y = 1, rule = WireWorld\nAB!",
            rule + "WireWorld" + always
                + "\nDie Zellen des Musters haben mehr als zwei Zustände: tavik hat jeden Zustand außer 0 "
                  "als lebendig "
                  "gelesen."},
        {"x = 2, y = 1\n2o", "Das Muster endet nicht mit „!“; tavik hat gelesen, was davor steht."},
        {"!", "Das Muster enthält keine lebendige Zelle."},
        {"#Life 1.06\n50 0\n",
            "1 lebendige Zelle lag außerhalb des Felds von 80\u00A0×\u00A024 Zellen und wurde "
            "weggelassen.\nAuf dem Feld bleibt keine lebendige Zelle."},
        // The user's text is quoted to 40 characters at most.
        {concat({"x = 1, y = 1, rule = ", std::string(900000, 'B'), "\no!"}),
            concat({rule, std::string(40, 'B'), "…", always})},
        {concat({"x = 1, y = 1, rule = ", std::string(20, 'B'), "ÄÖÜ", std::string(30, 'B'), "\no!"}),
            concat({rule, std::string(20, 'B'), "ÄÖÜ", std::string(17, 'B'), "…", always})},
    };
    // The last two rows of the table fix how a long rule is shortened: 20 letters, 3 umlauts and
    // 17 letters make 40 characters although they take 43 bytes in UTF-8. The limit counts
    // characters, and none is cut in half.
    for (const auto &c : cases) {
        // One of the texts holds 900000 letters, so only its beginning goes into the trace.
        SCOPED_TRACE(c.text.substr(0, 60));
        const pattern::Reading r = pattern::read(c.text);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(pattern::remarks(r), c.says);
    }
}

// A text that must not be read, with the exact message the user gets. Most messages begin with the
// number of the line, counted from 1.
struct Refused {
    const char *what;
    std::string text;
    std::string says;
};

TEST(PatternRead, RefusalsLeaveAClearMessage)
{
    // 2 << 20 bytes are 2 MiB, twice the limit named in the message.
    std::string noise(2 << 20, '\0');
    std::mt19937 random(7);
    // Gives characters 32 to 126, printable ASCII. A control character would offer another reason
    // to refuse the text, and the case is meant to be about size.
    for (char &c : noise)
        c = char(' ' + random() % 95);
    const Refused cases[] = {
        {"nothing", "", "Der Text ist leer."},
        {"white space", " \r\n\t\n", "Der Text ist leer."},
        {"garbage", "hello world", "Zeile 1: Das Zeichen „h“ gehört nicht in ein Muster."},
        {"garbage after a header", "x = 3, y = 1\n\n3o\nbad!",
            "Zeile 4: Das Zeichen „a“ gehört nicht in ein Muster."},
        {"binary data", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "Das sind Binärdaten, kein Text."},
        {"a run count beyond any grid", "x = 1, y = 1\n99999999999o!",
            "Zeile 2: Eine Anzahl ist größer als die größte, die tavik liest (2147483647)."},
        {"runs beyond any grid", "2000000000b2000000000bo!",
            "Zeile 1: Das Muster reicht über die größte Koordinate hinaus, die tavik liest (2147483647)."},
        {"rows beyond any grid", "2000000000$2000000000$o!",
            "Zeile 1: Das Muster reicht über die größte Koordinate hinaus, die tavik liest (2147483647)."},
        {"megabytes of noise", noise,
            "Der Text ist größer als 1\u00A0MiB; ein Muster für 80\u00A0×\u00A024 Zellen ist viel kleiner."},
        {"an unreadable header", "x = three, y = 1\n3o!",
            "Zeile 1: Die Kopfzeile „x = …, y = …“ ist unlesbar."},
        {"a header without y", "x = 3\n3o!", "Zeile 1: Die Kopfzeile „x = …, y = …“ ist unlesbar."},
        {"a letter that is no state", "x = 3, y = 1, rule = LifeHistory\n2Ag!",
            "Zeile 2: Das Zeichen „g“ gehört nicht in ein Muster."},
        {"Life 1.05 with another letter", "#Life 1.05\n#P 0 0\n.*.\n.O.\n",
            "Zeile 4: Eine Zeile im Format Life 1.05 besteht aus „.“ und „*“; hier steht „O“."},
        {"Life 1.05 with a block of no position", "#Life 1.05\n#P here\n*\n",
            "Zeile 2: „#P here“ nennt keine Stelle im Format Life 1.05."},
        {"Life 1.06 with a cell of three numbers", "#Life 1.06\n0 0\n1 2 3\n",
            "Zeile 3: „1 2 3“ ist keine Zelle „x y“ im Format Life 1.06."},
        {"Life 1.06 with words", "#Life 1.06\n0 0\nglider\n",
            "Zeile 3: Die Zeile „glider“ gehört nicht in ein Muster im Format Life 1.06."},
        {"Life 1.06 beyond any grid", "#Life 1.06\n0 99999999999\n",
            "Zeile 2: „0 99999999999“ ist keine Zelle „x y“ im Format Life 1.06."},
        {"a macrocell node of words", "[M2] (golly 3.3)\n#R B3/S23\n*$\n4 one 0 0 0\n",
            "Zeile 4: „4 one 0 0 0“ ist kein Knoten im Macrocell-Format (Stufe und vier Viertel)."},
        {"a macrocell node ahead of its quadrant", "[M2]\n4 0 2 0 0\n*$\n",
            "Zeile 2: Der Knoten nennt einen Knoten 2, den es davor nicht gibt."},
        {"a macrocell quadrant of the wrong level", "[M2]\n*$\n4 1 0 0 0\n6 2 0 0 0\n",
            "Zeile 4: Der Knoten der Stufe 6 nennt einen Knoten der Stufe 4 als Viertel."},
        {"a macrocell leaf of another letter", "[M2]\n.*o$\n",
            "Zeile 2: Ein Blatt im Macrocell-Format besteht aus „.“, „*“ und „$“; hier steht „o“."},
        {"a macrocell leaf wider than 8", "[M2]\n........*$\n",
            "Zeile 2: Ein Blatt im Macrocell-Format reicht über 8\u00A0×\u00A08 Zellen hinaus."},
        {"a macrocell state beyond 255", "[M2]\n1 0 256 0 0\n",
            "Zeile 2: Ein Zustand im Macrocell-Format reicht bis 255, nicht bis 256."},
        {"another bracketed format", "[M3] (someday)\n",
            "Zeile 1: „[M3] (someday)“ beginnt kein Muster in einem Format, das tavik kennt; eine Datei im "
            "Macrocell-Format beginnt mit „[M2]“."},
        {"a long bracketed line, shortened", concat({"[", std::string(100000, 'x'), "]\n"}),
            concat({"Zeile 1: „[", std::string(39, 'x'),
                "…“ beginnt kein Muster in einem Format, das tavik kennt; eine Datei im Macrocell-Format "
                "beginnt mit „[M2]“."})},
        {"MCell", "#MCell 4.20\n#GAME Life\n#L 3o\n",
            "Das ist ein Muster im Format MCell; dieses Format liest tavik nicht."},
        {"a stray control character", "3o\x01!", "Das sind Binärdaten, kein Text."},
        {"plaintext with another letter", "!c\n.O.\n.X.\n",
            "Zeile 3: Das Zeichen „X“ gehört nicht in ein Muster aus „.“ und „O“."},
        {"UTF-8 in the cells", "ö!", "Zeile 1: Das Zeichen „ö“ (U+00F6) gehört nicht in ein Muster."},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.what);
        const pattern::Reading r = pattern::read(c.text);
        // EXPECT and not ASSERT, so one wrong message does not hide those of the later rows.
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.says);
        // A refusal must not hand out the cells read before the error: "garbage after a header"
        // has a valid "3o" in front of the bad letter, and the field still has to be empty.
        EXPECT_EQ(model::alive(r.field), 0);
    }
}

// The real patterns the fuzzer starts from are all read, without remarks
// where they fit the torus.
TEST(PatternRead, TheSeedPatterns)
{
    // Counts the entries, because the loop passes without a single check if the directory is
    // empty.
    int files = 0;
    // TAVIK_PATTERNS has to name an existing directory, otherwise the iterator throws. Each entry
    // is opened as a pattern, so a stray file or a subfolder in there makes the test fail.
    for (const auto &entry : std::filesystem::directory_iterator(TAVIK_PATTERNS)) {
        SCOPED_TRACE(entry.path().filename().string());
        // Binary mode hands CR and LF to the reader as they are on disk; text mode would change
        // them on Windows.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses round the first iterator keep the line from being parsed as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const pattern::Reading r = pattern::read(text);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_GT(model::alive(r.field), 0);
        ++files;
    }
    EXPECT_GE(files, 5);
}

} // namespace
