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

// The field a macrocell file holds. Its nodes are numbered from 1 in the
// order of their lines, the last one the root; a leaf is an 8 x 8 block in
// rows of '.' and '*' ended by '$', an inner node "level nw ne sw se" with 0
// for an empty quadrant. The root's corner lies at (-2^(L-1), 1 - 2^(L-1))
// for a root of level L, in Golly's cells, where the torus's top left cell
// is (-40, -12): HashLife counts y upwards from -2^(L-1), and read
// downwards the root begins one row lower.
::testing::AssertionResult readMacrocell(const std::string &text, RAUM &field)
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
    field = RAUM {};
    if (nodes.size() == 1)
        return ::testing::AssertionSuccess();
    std::string error;
    const auto place = [&](auto &&self, int index, long x, long y) -> void {
        if (!index)
            return;
        const Node &n = nodes[index];
        if (n.level == 3) {
            for (std::size_t r = 0; r < n.rows.size(); ++r)
                for (std::size_t c = 0; c < n.rows[r].size(); ++c)
                    if (n.rows[r][c] == '*') {
                        const long col = x + long(c) + Columns / 2, row = y + 1 + long(r) + Rows / 2;
                        if (col < 0 || col >= Columns || row < 0 || row >= Rows)
                            error = "a cell off the torus";
                        else
                            field(int(col) + 1, int(row) + 1) = true;
                    }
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
        ASSERT_TRUE(readMacrocell(slurp(dir / "out.mc"), held));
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

} // namespace
