// Golly, the community's reference, as the outside reader and writer: bgolly
// reads what tavik copies and writes it back unchanged, steps a field as
// SPIEL does, and writes what tavik reads. Its RLE is cropped to the live
// cells; its macrocell output keeps every cell's position, so that is where
// the test learns which field Golly holds.
#include "model.h"
#include "pattern.h"
#include "rings.h"
#include "unittavik.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The states of the torus's cells in a macrocell file, row by row. Its
// nodes are numbered from 1 in the order of their lines, the last one the
// root; a leaf is an 8 x 8 block in rows of '.' and '*' ended by '$', or,
// for rules of more states, "1 a b c d", the states of a 2 x 2 block; an
// inner node is "level nw ne sw se", with 0 for an empty quadrant. The
// root's corner lies at (-2^(L-1), 1 - 2^(L-1)) for a root of level L, in
// Golly's cells, where the torus's top left cell is (-40, -12): HashLife
// counts y upwards from -2^(L-1), and read downwards the root begins one
// row lower.
using States = std::vector<int>;

::testing::AssertionResult readMacrocell(const std::string &text, States &states)
{
    struct Node {
        int level;
        std::vector<std::string> rows; // a leaf's
        int child[4];
    };
    std::vector<Node> nodes(1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '[' || line[0] == '#')
            continue;
        Node n {};
        if (line[0] == '.' || line[0] == '*' || line[0] == '$') {
            n.level = 3;
            std::string row;
            for (char c : line)
                if (c == '$') {
                    n.rows.push_back(row);
                    row.clear();
                } else
                    row += c;
        } else {
            std::istringstream in(line);
            in >> n.level >> n.child[0] >> n.child[1] >> n.child[2] >> n.child[3];
            if (!in)
                return ::testing::AssertionFailure() << "unreadable line: " << line;
        }
        nodes.push_back(n);
    }
    states.assign(Columns * Rows, 0);
    if (nodes.size() == 1)
        return ::testing::AssertionSuccess();
    std::string error;
    const auto cell = [&](long x, long y, int state) {
        const long col = x + Columns / 2, row = y + Rows / 2;
        if (col < 0 || col >= Columns || row < 0 || row >= Rows)
            error = "a cell off the torus";
        else
            states[std::size_t(row * Columns + col)] = state;
    };
    const auto place = [&](auto &&self, int index, long x, long y) -> void {
        if (!index)
            return;
        const Node &n = nodes[index];
        if (n.level == 1) {
            for (int q = 0; q < 4; ++q)
                if (n.child[q])
                    cell(x + q % 2, y + 1 + q / 2, n.child[q]);
            return;
        }
        if (n.level == 3 && !n.rows.empty()) {
            for (std::size_t r = 0; r < n.rows.size(); ++r)
                for (std::size_t c = 0; c < n.rows[r].size(); ++c)
                    if (n.rows[r][c] == '*')
                        cell(x + long(c), y + 1 + long(r), 1);
            return;
        }
        const long half = 1L << (n.level - 1);
        self(self, n.child[0], x, y);
        self(self, n.child[1], x + half, y);
        self(self, n.child[2], x, y + half);
        self(self, n.child[3], x + half, y + half);
    };
    const long root = 1L << (nodes.back().level - 1);
    place(place, int(nodes.size()) - 1, -root, -root);
    if (!error.empty())
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult readMacrocell(const std::string &text, RAUM &field)
{
    States states;
    const auto result = readMacrocell(text, states);
    for (int i = 0; i < Columns * Rows; ++i)
        field(i % Columns + 1, i / Columns + 1) = states[std::size_t(i)] != 0;
    return result;
}

class Golly : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tavik-golly-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs bgolly on a pattern for some generations; its output lands in
    // out.rle and out.mc.
    void bgolly(const std::string &pattern, int generations)
    {
        std::ofstream(dir / "in.rle", std::ios::binary) << pattern;
        for (const char *out : {"out.rle", "out.mc"}) {
            const std::string command = "bgolly -q -q -m " + std::to_string(generations) + " -a HashLife -o "
                + (dir / out).string() + " " + (dir / "in.rle").string() + " >/dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        rle = slurp(dir / "out.rle");
        mc = slurp(dir / "out.mc");
        ASSERT_TRUE(readMacrocell(mc, held));
    }

    // Runs bgolly on a file of any format with further options; the
    // states its macrocell output holds land in `states`.
    ::testing::AssertionResult bgollyHolds(const std::string &text, const std::string &name,
        const std::string &options, int generations, States &states)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        const std::string command = "bgolly -q -q -m " + std::to_string(generations) + " " + options + " -o "
            + (dir / "held.mc").string() + " " + (dir / name).string() + " >/dev/null 2>&1";
        fs::remove(dir / "held.mc");
        if (std::system(command.c_str()) != 0)
            return ::testing::AssertionFailure() << "failed: " << command;
        return readMacrocell(slurp(dir / "held.mc"), states);
    }

    static RAUM randomField(unsigned seed, bool corners)
    {
        std::mt19937 random(seed);
        RAUM f;
        for (bool &cell : f.cells)
            cell = random() & 1;
        if (corners)
            f(1, 1) = f(Columns, 1) = f(1, Rows) = f(Columns, Rows) = true;
        return f;
    }

    fs::path dir;
    std::string mc; // what bgolly wrote as macrocell
    std::string rle; // what bgolly wrote in RLE
    RAUM held; // the field bgolly held, from its macrocell output
};

// A field that reaches all four edges: Golly's crop is the whole torus, so
// it writes back tavik's own bytes.
TEST_F(Golly, ReadsWhatTavikCopiesAndWritesItBackUnchanged)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const RAUM field = randomField(seed, true);
        const std::string copied = pattern::writeRle(field);
        bgolly(copied, 0);
        EXPECT_TRUE(model::equal(held, field)) << "Golly holds another field";
        EXPECT_EQ(rle, copied);
    }
    // The smallest fields that reach every edge, and so the sparsest lines.
    RAUM sparse {};
    sparse(1, 1) = sparse(Columns, Rows) = true;
    bgolly(pattern::writeRle(sparse), 0);
    EXPECT_EQ(rle, pattern::writeRle(sparse));
    RAUM full;
    std::fill(std::begin(full.cells), std::end(full.cells), true);
    bgolly(pattern::writeRle(full), 0);
    EXPECT_EQ(rle, pattern::writeRle(full));
}

// Anywhere on the torus, the wrap included: what Golly holds after a
// generation is what SPIEL computes, and tavik reads Golly's RLE of it,
// cropped to its live cells, as the same shape centred on the torus.
TEST_F(Golly, OneGenerationIsSpielAndTavikReadsGollysOutput)
{
    Rings rings;
    for (unsigned seed : {11u, 12u, 13u, 14u, 15u}) {
        SCOPED_TRACE(seed);
        const RAUM field = randomField(seed, false);
        bgolly(pattern::writeRle(field), 1);
        unittavik::SPIEL(field, unittavik::B);
        EXPECT_TRUE(model::equal(held, unittavik::B)) << "Golly's generation differs from SPIEL";
        EXPECT_TRUE(model::equal(held, model::step(field)));

        const pattern::Reading r = pattern::read(rle);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.otherRule, "");
        // The live cells' box, where Golly cut it, moved to where a
        // pattern of its size is centred.
        int left = Columns, top = Rows, right = -1, bottom = -1;
        for (int c = 0; c < Columns; ++c)
            for (int y = 0; y < Rows; ++y)
                if (held(c + 1, y + 1)) {
                    left = std::min(left, c), right = std::max(right, c);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "nothing alive";
        const int w = right - left + 1, h = bottom - top + 1;
        RAUM expected {};
        for (int c = left; c <= right; ++c)
            for (int y = top; y <= bottom; ++y)
                expected(Columns / 2 - w / 2 + c - left + 1, Rows / 2 - h / 2 + y - top + 1)
                    = held(c + 1, y + 1);
        EXPECT_TRUE(model::equal(r.field, expected)) << rle;
    }
}

// Which of Golly's states tavik takes as alive: of LifeHistory and its kin
// the odd ones, of Generations the first, else every one but 0.
bool aliveIn(pattern::States family, int state)
{
    if (family == pattern::States::History)
        return state == 1 || state == 3 || state == 5;
    if (family == pattern::States::Generations)
        return state == 1;
    return state != 0;
}

// Every format tavik reads, where bgolly reads it too: the cells land where
// Golly holds them (patterns on the torus's own rule, centred or from the
// corner; Life 1.05 and 1.06 and macrocell at Golly's own positions), a
// cell of more states alive as its rule's family says, and, for two
// states, a generation of Golly's on this torus is SPIEL's.
TEST_F(Golly, EveryFormatLandsWhereGollyHoldsIt)
{
    Rings rings;
    const std::string torus = "rule = B5678/S45678:T80,24\n";
    const std::string glider = "x = 5, y = 3, " + torus + "bo3b$2bobo$3o!\n";
    const std::string rules = "-a RuleLoader -s /usr/share/golly/Rules/";
    const auto crOnly = [](std::string s) {
        for (char &c : s)
            if (c == '\n')
                c = '\r';
        return s;
    };
    const auto crlf = [](const std::string &s) {
        std::string out;
        for (char c : s)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const std::string life105
        = "#Life 1.05\n#D two blocks\n#N\n#P -1 -1\n.*.\n..*\n***\n#P 30 8\n**.*\n*..*\n#P -40 -12\n*\n";
    const std::string life106 = "#Life 1.06\n0 -1\n1 0\n-1 1\n0 1\n1 1\n-40 -12\n39 11\n39 -12\n";
    std::string wide = "x = 100, y = 10, " + torus, tall = "x = 3, y = 30, " + torus;
    for (int r = 0; r < 10; ++r)
        wide += r ? "$o30bo67bo" : "o30bo67bo";
    tall += "obo";
    for (int r = 1; r < 30; ++r)
        tall += r % 3 ? "$2bo" : "$obo";
    wide += "!\n";
    tall += "!\n";
    struct Case {
        const char *what;
        std::string text, name, options;
        pattern::States states = pattern::States::Two;
    };
    const Case cases[] = {
        {"RLE, LF", glider, "in.rle", "-a HashLife"},
        {"RLE, CRLF", crlf(glider), "in.rle", "-a HashLife"},
        {"RLE, CR", crOnly(glider), "in.rle", "-a HashLife"},
        {"a rule without a slash", "x = 3, y = 2, rule = B5678S45678:T80,24\n3o$obo!", "in.rle",
            "-a HashLife"},
        {"a rule without a slash, lower case", "x = 3, y = 2, rule = b5678s45678:t80,24\n3o$obo!", "in.rle",
            "-a HashLife"},
        {"no closing '!'", "x = 3, y = 2, " + torus + "3o$obo\n", "in.rle", "-a HashLife"},
        {"letters of a two-state rule", "x = 6, y = 1, " + torus + "oAp3x!", "in.rle", "-a HashLife"},
        // A count of 0 is no count: "0o" is one cell, "0$" one row down.
        {"counts of 0", "x = 4, y = 3, " + torus + "0o2bo0$0b0o$o!", "in.rle", "-a HashLife"},
        {"wider than the torus", wide, "in.rle", "-a HashLife"},
        {"taller than the torus", tall, "in.rle", "-a HashLife"},
        {"Life 1.05", life105, "in.lif", "-a HashLife"},
        {"Life 1.05, CR", crOnly(life105), "in.lif", "-a HashLife"},
        {"Life 1.06", life106, "in.lif", "-a HashLife"},
        {"Life 1.06, CRLF", crlf(life106), "in.lif", "-a HashLife"},
        {"LifeHistory", "x = 7, y = 2, rule = LifeHistory:T80,24\nABCDEF$.2A2C!", "in.rle", rules,
            pattern::States::History},
        {"Generations", "x = 4, y = 2, rule = 345/2/4:T80,24\nABCA$3.A!", "in.rle", "-a Generations",
            pattern::States::Generations},
        {"another rule of more states", "x = 4, y = 1, rule = WireWorld:T80,24\nABCA!", "in.rle", rules,
            pattern::States::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        States states;
        ASSERT_TRUE(bgollyHolds(c.text, c.name, c.options, 0, states));
        const pattern::Reading r = pattern::read(c.text);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.states, c.states);
        RAUM expected {};
        for (int i = 0; i < Columns * Rows; ++i)
            expected(i % Columns + 1, i / Columns + 1) = aliveIn(c.states, states[std::size_t(i)]);
        EXPECT_TRUE(model::equal(r.field, expected)) << pattern::writeRle(r.field) << "\nGolly:\n"
                                                     << pattern::writeRle(expected);
        if (c.states != pattern::States::Two)
            continue;
        RAUM next;
        ASSERT_TRUE(bgollyHolds(c.text, c.name, c.options + " -r B5678/S45678:T80,24", 1, states));
        for (int i = 0; i < Columns * Rows; ++i)
            next(i % Columns + 1, i / Columns + 1) = states[std::size_t(i)] != 0;
        unittavik::SPIEL(r.field, unittavik::B);
        EXPECT_TRUE(model::equal(next, unittavik::B)) << "Golly's generation differs from SPIEL";
    }
}

// Macrocell as bgolly writes it, from a field on the torus and of a rule
// of more states, read back where Golly held the cells.
TEST_F(Golly, TavikReadsGollysMacrocell)
{
    for (unsigned seed : {21u, 22u}) {
        SCOPED_TRACE(seed);
        const RAUM field = randomField(seed, seed == 21);
        bgolly(pattern::writeRle(field), 0);
        for (const std::string &text : {mc, [&] {
                                            std::string out;
                                            for (char c : mc)
                                                out += c == '\n' ? std::string("\r\n") : std::string(1, c);
                                            return out;
                                        }()}) {
            const pattern::Reading r = pattern::read(text);
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.format, pattern::Format::Macrocell);
            EXPECT_TRUE(model::equal(r.field, field));
            EXPECT_EQ(r.dropped, 0);
            EXPECT_EQ(pattern::remarks(r), "");
        }
    }
    States states;
    ASSERT_TRUE(bgollyHolds("x = 7, y = 3, rule = LifeHistory:T80,24\nABCDEF$.2A2C$F5.A!", "in.rle",
        "-a RuleLoader -s /usr/share/golly/Rules/", 0, states));
    const pattern::Reading r = pattern::read(slurp(dir / "held.mc"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.states, pattern::States::History);
    RAUM expected {};
    for (int i = 0; i < Columns * Rows; ++i)
        expected(i % Columns + 1, i / Columns + 1) = states[std::size_t(i)] % 2 == 1;
    EXPECT_TRUE(model::equal(r.field, expected));
    EXPECT_EQ(model::alive(r.field), 8);
}

} // namespace
