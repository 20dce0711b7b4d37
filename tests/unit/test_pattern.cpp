// Patterns read and written: RLE as Golly writes a whole 80 x 24 torus, and
// a table of texts the reader takes, places or refuses.
#include "model.h"
#include "pattern.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

namespace {

using Cells = std::set<std::pair<int, int>>; // (column, row), both 0-based, as the grid counts

RAUM fieldOf(const Cells &live)
{
    RAUM f {};
    for (auto [c, r] : live)
        f(c + 1, r + 1) = true;
    return f;
}

Cells liveOf(const RAUM &f)
{
    Cells live;
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            if (f(c + 1, r + 1))
                live.insert({c, r});
    return live;
}

std::string show(const Cells &live)
{
    std::ostringstream s;
    for (auto [c, r] : live)
        s << '(' << c << ", " << r << ") ";
    return s.str();
}

RAUM randomField(unsigned seed)
{
    std::mt19937 random(seed);
    RAUM f;
    for (bool &cell : f.cells)
        cell = random() & 1;
    return f;
}

const std::string header = "x = 80, y = 24, rule = B5678/S45678:T80,24\n";

TEST(PatternWrite, AsGollyCopiesTheWholeTorus)
{
    EXPECT_EQ(pattern::writeRle(fieldOf({})), header + "!\n");
    EXPECT_EQ(pattern::writeRle(fieldOf({{0, 0}, {5, 3}, {79, 23}})), header + "o3$5bo20$79bo!\n");
    // Dead cells at the end of a row and blank rows at the end are left out.
    EXPECT_EQ(pattern::writeRle(fieldOf({{1, 1}, {2, 1}, {3, 1}})), header + "$b3o!\n");

    // A full field: 23 times "80o$" and "80o!", the line broken before the
    // item "80o" that would make it 71 characters long.
    RAUM full;
    std::fill(std::begin(full.cells), std::end(full.cells), true);
    std::string rows;
    for (int r = 0; r < Rows; ++r) {
        if (r == 17)
            rows += '\n';
        rows += r + 1 < Rows ? "80o$" : "80o!";
    }
    EXPECT_EQ(pattern::writeRle(full), header + rows + "\n");
}

// Lines of at most 70 characters, a count never apart from its letter, and
// what is written reads back as the same field, in RLE and in plaintext.
TEST(PatternWrite, LinesAndRoundTrips)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        const RAUM field = randomField(seed);
        const std::string rle = pattern::writeRle(field);
        std::istringstream lines(rle);
        std::string line;
        std::getline(lines, line); // the header
        while (std::getline(lines, line)) {
            EXPECT_LE(line.size(), 70u) << line;
            EXPECT_FALSE(!line.empty() && std::isdigit(static_cast<unsigned char>(line.back()))) << line;
        }
        for (const std::string &text : {rle, pattern::writeCells(field)}) {
            const pattern::Reading back = pattern::read(text);
            ASSERT_TRUE(back.ok) << back.error;
            EXPECT_TRUE(model::equal(back.field, field));
            EXPECT_EQ(back.dropped, 0);
            EXPECT_EQ(back.otherRule, "");
        }
    }
    EXPECT_EQ(pattern::writeCells(fieldOf({{0, 0}, {79, 23}})).size(), std::size_t(Rows * (Columns + 1)));
}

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
        {"wider than the torus", "x = 82, y = 1\n82o!",
            [] {
                Cells c;
                for (int x = 0; x < 80; ++x)
                    c.insert({x, 12});
                return c;
            }(),
            2},
        {"taller than the torus",
            "x = 1, y = 26\n" +
                [] {
                    std::string s;
                    for (int r = 0; r < 26; ++r)
                        s += r ? "$o" : "o";
                    return s + "!";
                }(),
            [] {
                Cells c;
                for (int y = 0; y < 24; ++y)
                    c.insert({40, y});
                return c;
            }(),
            2},
        {"Pos off the field", "#CXRLE Pos=100,0\nx = 1, y = 1\no!", {}, 1},
        {"Pos half off the field", "#CXRLE Pos=38,-13\nx = 3, y = 2\n3o$3o!", {{78, 0}, {79, 0}}, 4},
        {"a huge run, clipped", "#CXRLE Pos=-40,0\n2000000000o!",
            [] {
                Cells c;
                for (int x = 0; x < 80; ++x)
                    c.insert({x, 12});
                return c;
            }(),
            2000000000 - 80},
    };
    for (const Accepted &c : cases) {
        SCOPED_TRACE(c.what);
        const pattern::Reading r = pattern::read(c.text);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(show(liveOf(r.field)), show(c.live));
        EXPECT_EQ(r.dropped, c.dropped);
        EXPECT_EQ(r.otherRule, c.otherRule);
    }
}

TEST(PatternRead, RemarksSayWhatWasLost)
{
    EXPECT_EQ(pattern::remarks(pattern::read("3o!")), "");
    EXPECT_EQ(pattern::remarks(pattern::read("x = 1, y = 1, rule = B3/S23\no!")),
        "Das Muster ist für die Regel B3/S23 geschrieben; tavik rechnet immer mit B5678/S45678 auf dem "
        "Torus von 80 × 24 Zellen.");
    EXPECT_EQ(pattern::remarks(pattern::read("#CXRLE Pos=39,0\n2o!")),
        "1 lebende Zelle lag außerhalb des Felds von 80 × 24 Zellen und wurde weggelassen.");
    EXPECT_EQ(pattern::remarks(pattern::read("x = 82, y = 1, rule = 23/3\n82o!")),
        "Das Muster ist für die Regel 23/3 geschrieben; tavik rechnet immer mit B5678/S45678 auf dem Torus "
        "von 80 × 24 Zellen.\n2 lebende Zellen lagen außerhalb des Felds von 80 × 24 Zellen und wurden "
        "weggelassen.");
}

struct Refused {
    const char *what;
    std::string text;
    std::string says;
};

TEST(PatternRead, RefusalsLeaveAClearMessage)
{
    std::string noise(2 << 20, '\0');
    std::mt19937 random(7);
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
            "Zeile 2: Eine Anzahl ist größer als jedes Gitter."},
        {"runs beyond any grid", "2000000000b2000000000bo!",
            "Zeile 1: Das Muster reicht über jedes Gitter hinaus."},
        {"rows beyond any grid", "2000000000$2000000000$o!",
            "Zeile 1: Das Muster reicht über jedes Gitter hinaus."},
        {"megabytes of noise", noise,
            "Der Text ist größer als 1 MiB; ein Muster für 80 × 24 Zellen ist viel kleiner."},
        {"an unterminated pattern", "x = 3, y = 2\n3o$3o\n",
            "Das Muster endet nicht mit „!“: es ist unvollständig."},
        {"a header alone", "x = 3, y = 2, rule = B3/S23\n",
            "Das Muster endet nicht mit „!“: es ist unvollständig."},
        {"an unreadable header", "x = three, y = 1\n3o!",
            "Zeile 1: Die Kopfzeile „x = …, y = …“ ist unlesbar."},
        {"a header without y", "x = 3\n3o!", "Zeile 1: Die Kopfzeile „x = …, y = …“ ist unlesbar."},
        {"more than two states", "x = 3, y = 1, rule = Generations\n3B!",
            "Zeile 2: Das Zeichen „B“ gehört nicht in ein Muster."},
        {"a stray control character", "3o\x01!", "Das sind Binärdaten, kein Text."},
        {"plaintext with another letter", "!c\n.O.\n.X.\n",
            "Zeile 3: Das Zeichen „X“ gehört nicht in ein Muster aus „.“ und „O“."},
        {"UTF-8 in the cells", "ö!", "Zeile 1: Das Zeichen mit dem Code 195 gehört nicht in ein Muster."},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.what);
        const pattern::Reading r = pattern::read(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.says);
        EXPECT_EQ(model::alive(r.field), 0);
    }
}

// The real patterns the fuzzer starts from are all read, without remarks
// where they fit the torus.
TEST(PatternRead, TheSeedPatterns)
{
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(TAVIK_PATTERNS)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const pattern::Reading r = pattern::read(text);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_GT(model::alive(r.field), 0);
        ++files;
    }
    EXPECT_GE(files, 5);
}

} // namespace
