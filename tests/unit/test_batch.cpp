// The batch against plain references: the bit-sliced step against SPIEL and
// the modular step, the fields against the generator drawn here, and every
// column of a field's row against a plain run with its whole history, a
// plain flood fill and zlib's CRC; then what must hold between rows.
#include "batch.h"
#include "fieldrun.h"
#include "fieldstep.h"
#include "model.h"
#include "randomfield.h"
#include "report.h"
#include "rings.h"
#include "summary.h"
#include "unittavik.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

namespace {

// 80 columns by 24 rows make 1920 cells. That is a multiple of 8, so crcOf packs a field into
// exactly 240 bytes with no bits left over.
constexpr int Cells = Columns * Rows;

// One draw goes to each cell in storage order. The remainder runs from 0 to 99, so percent 0
// leaves the field empty and percent 100 fills it.
RAUM randomRaum(std::mt19937 &rng, int percent)
{
    RAUM r;
    for (bool &cell : r.cells)
        cell = static_cast<int>(rng() % 100) < percent;
    return r;
}

// The packed results are compared through this as plain text, so a failing assertion prints both
// fields.
RAUM unpacked(const PackedField &f)
{
    RAUM r;
    f.unpack(r);
    return r;
}

TEST(BatchStep, EqualsSpielAndTheModularStepOnRandomWalks)
{
    const Rings rings;
    // The seed is fixed and mt19937 is specified exactly, so a failure comes back with the same
    // field and generation on the next run.
    std::mt19937 rng(3601);
    for (int field = 0; field < 300; ++field) {
        // Densities go from 5 to 95 percent, so sparse, balanced and crowded fields all take part.
        RAUM r = randomRaum(rng, 5 + field % 91);
        PackedField packed(r);
        for (int g = 0; g < 40; ++g) {
            // Three steps start from the same field: SPIEL, the modular model and the packed step.
            // The first two must agree before the packed one is judged, so a failure tells which
            // side strayed.
            RAUM spiel;
            unittavik::SPIEL(r, spiel);
            const RAUM reference = model::step(r);
            ASSERT_EQ(model::text(spiel), model::text(reference));
            PackedField next;
            batch::step(packed, next);
            ASSERT_EQ(model::text(unpacked(next)), model::text(reference))
                << "field " << field << ", generation " << g + 1;
            r = reference;
            packed = next;
            // Now and then a few cells flipped, so that the walk does not
            // settle and the step meets unsettled fields all along.
            if (g % 7 == 6)
                for (int k = 0; k < 20; ++k) {
                    // This happens after generations 7, 14, 21, 28 and 35. A cell drawn twice is
                    // flipped back, so 20 is the most that can change.
                    const int i = static_cast<int>(rng() % Cells);
                    r.cells[i] = !r.cells[i];
                    // The packed field must follow the plain one after the flips, or the next
                    // comparison would start from two different fields.
                    packed = PackedField(r);
                }
        }
    }
}

TEST(BatchStep, EveryNeighbourhoodAtEveryCornerAndEdge)
{
    // All 512 neighbourhoods of cells at the corners, the edges and inside,
    // everything else alive or dead.
    const std::pair<int, int> centres[] = {{0, 0}, {79, 0}, {0, 23}, {79, 23}, {40, 0}, {0, 12}, {79, 12},
        {40, 23}, {40, 12}, {2, 10}, {3, 21}, {5, 2}};
    // The centres count from 0 while RAUM is indexed from 1, hence the + 1 below.
    for (const auto &[cx, cy] : centres)
        for (const bool rest : {false, true})
            for (unsigned pattern = 0; pattern < 512; ++pattern) {
                RAUM r;
                for (bool &cell : r.cells)
                    cell = rest;
                // Bit k of the pattern is the cell at column offset k % 3 - 1 and row offset k / 3
                // - 1, so bit 4 is the centre. Columns and Rows are added before the remainder
                // because -1 % 80 is -1 in C++: for cx = 0 and k = 0 the sum gives 79, which is
                // column 80.
                for (int k = 0; k < 9; ++k)
                    r((cx + k % 3 - 1 + Columns) % Columns + 1, (cy + k / 3 - 1 + Rows) % Rows + 1)
                        = (pattern >> k) & 1;
                PackedField next;
                batch::step(PackedField(r), next);
                // The whole field is compared, not just the centre, so a wrong result at a
                // neighbour or across a wrap shows too.
                ASSERT_EQ(model::text(unpacked(next)), model::text(model::step(r)))
                    << "cell (" << cx << ", " << cy << "), pattern " << pattern;
            }
}

RAUM drawn(std::uint32_t seed, int permille) { return model::drawnField(seed, permille); }

TEST(RandomField, IsTheGeneratorsAndAtOneHalfZufalls)
{
    for (const int permille : {0, 1, 300, 450, 500, 999, 1000})
        for (const std::uint64_t index : {0, 1, 77, 99999}) {
            const auto seed = static_cast<std::uint32_t>(batch::seedOf(permille, index));
            // The density takes the digits above the lowest five: permille 450 with index 77 gives
            // 45000077. An index up to 99999 therefore never runs into the seeds of the next
            // density.
            EXPECT_EQ(seed, permille * 100000 + index);
            EXPECT_EQ(
                model::text(unpacked(batch::randomField(seed, permille))), model::text(drawn(seed, permille)))
                << permille << " " << index;
        }
    // ZUFALL takes no density, so it can be compared at 500 permille alone.
    for (const std::uint32_t seed : {0u, 50000000u, 50000001u, 4711u}) {
        RAUM zufall;
        unittavik::ZUFALL(zufall, seed);
        EXPECT_EQ(model::text(unpacked(batch::randomField(seed, 500))), model::text(zufall));
    }
    EXPECT_EQ(model::alive(unpacked(batch::randomField(7, 0))), 0);
    EXPECT_EQ(model::alive(unpacked(batch::randomField(7, 1000))), Cells);
}

// A plain row: the whole history kept, the end looked up in it, the counts
// by looking at every cell, the clusters by flood fill, the CRC from bytes
// packed here.
int boundaryOf(const RAUM &r) { return model::boundary(r); }

// Counts the positions where two fields disagree. referenceRow uses it for a field against its
// successor and for the start against the end.
int differing(const RAUM &a, const RAUM &b)
{
    int n = 0;
    for (int i = 0; i < Cells; ++i)
        n += a.cells[i] != b.cells[i];
    return n;
}

// The components of the cells in state, and the size of the largest.
std::pair<int, int> floodFill(const RAUM &r, bool state)
{
    std::vector<bool> seen(Cells, false);
    int components = 0, largest = 0;
    for (int start = 0; start < Cells; ++start) {
        // A cell reached from an earlier start is skipped, so each component is counted once, at
        // its first cell in storage order. If no cell has the state, the result is {0, 0}.
        if (seen[start] || r.cells[start] != state)
            continue;
        ++components;
        int size = 0;
        std::vector<int> todo {start};
        // Cells are marked when they are pushed, not when they are popped. Otherwise two
        // neighbours could push the same cell and size would count it twice.
        seen[start] = true;
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            ++size;
            // Storage goes column by column and counts from 0: index 24 is x = 1, y = 0.
            const int x = i / Rows, y = i % Rows;
            // Cells touch across four sides, not diagonally, and both directions wrap: left of x =
            // 0 is (0 + 79) % 80 = 79.
            const int neighbours[]
                = {((x + 1) % Columns) * Rows + y, ((x + Columns - 1) % Columns) * Rows + y,
                    x * Rows + (y + 1) % Rows, x * Rows + (y + Rows - 1) % Rows};
            for (const int j : neighbours)
                if (!seen[j] && r.cells[j] == state) {
                    seen[j] = true;
                    todo.push_back(j);
                }
        }
        largest = std::max(largest, size);
    }
    return {components, largest};
}

// Bits go row by row with the first cell in the top bit, unlike the storage order of the cells.
// Cell (9, 1) has j = 8 and sets 0x80 in byte 1; row 2 begins at byte 10.
std::uint32_t crcOf(const RAUM &r)
{
    std::vector<unsigned char> bytes(Cells / 8, 0);
    int j = 0;
    for (int y = 1; y <= Rows; ++y)
        for (int x = 1; x <= Columns; ++x, ++j)
            if (r(x, y))
                bytes[j / 8] |= static_cast<unsigned char>(0x80 >> (j % 8));
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Fills what follows from the field itself. Permille, index and seed are left for the caller to
// set, as a field given directly has none.
batch::FieldRow referenceRow(const RAUM &start, std::int64_t maxGenerations = 100000)
{
    std::vector<RAUM> history {start};
    batch::FieldRow row;
    row.initCrc32 = crcOf(start);
    row.live0 = model::alive(start);
    row.boundary0 = boundaryOf(start);
    std::int64_t t = 0;
    for (;; ++t) {
        // Generations up to t + 2 are in the history before anything is tested, so history[t + 1]
        // exists below however the loop ends.
        while (static_cast<std::int64_t>(history.size()) < t + 3)
            history.push_back(model::step(history.back()));
        // The bound is tested before the repetition, so a field that would end exactly at
        // maxGenerations is still reported as None.
        if (t == maxGenerations) {
            row.end = batch::EndKind::None;
            break;
        }
        // A field equal to the one two steps on is either still or blinking with period 2. The
        // field between them tells which, and the first such t is T.
        if (model::equal(history[t + 2], history[t])) {
            const bool still = model::equal(history[t + 1], history[t]);
            row.end = still ? batch::EndKind::Still : batch::EndKind::Period2;
            row.period = still ? 1 : 2;
            break;
        }
    }
    row.T = t;
    // The history does not grow after this point, so references into the vector stay valid.
    const RAUM &fieldT = history[t], &fieldT1 = history[t + 1];
    row.liveT = model::alive(fieldT);
    row.boundaryT = boundaryOf(fieldT);
    row.liveT1 = model::alive(fieldT1);
    row.boundaryT1 = boundaryOf(fieldT1);
    // This is 0 for a still end, since the two fields are then the same.
    row.blinking = differing(fieldT, fieldT1);
    row.flipped = differing(start, fieldT);
    std::tie(row.clusters.live, row.clusters.largestLive) = floodFill(fieldT, true);
    std::tie(row.clusters.dead, row.clusters.largestDead) = floodFill(fieldT, false);
    return row;
}

std::string text(const batch::FieldRow &row)
{
    std::string s;
    batch::appendFieldRow(s, row);
    return s;
}

// Columns alternately alive and dead: each live column dies, each dead one
// comes alive, for ever.
RAUM stripes()
{
    // A live cell sees its own column alive, 3 of 9, and dies; a dead one sees two live columns, 6
    // of 9, and is born. Columns is even, so the pattern also holds across the wrap from column 80
    // to column 1.
    RAUM r;
    for (int x = 1; x <= Columns; ++x)
        for (int y = 1; y <= Rows; ++y)
            r(x, y) = x % 2;
    return r;
}

TEST(FieldRow, EveryColumnAsThePlainRunHasIt)
{
    struct Case {
        int permille;
        std::uint64_t index;
    };
    const Case cases[]
        = {{0, 0}, {0, 5}, {1000, 0}, {1000, 3}, {1, 0}, {300, 0}, {300, 1}, {400, 2}, {450, 0}, {450, 17},
            {500, 0}, {500, 1}, {500, 2}, {500, 3}, {500, 1999}, {550, 4}, {600, 8}, {700, 9}, {999, 1}};
    int period2 = 0;
    for (const Case &c : cases) {
        const auto seed = static_cast<std::uint32_t>(c.permille * 100000 + c.index);
        batch::FieldRow expected = referenceRow(drawn(seed, c.permille));
        expected.permille = c.permille;
        expected.index = c.index;
        expected.seed = seed;
        const batch::FieldRow row = batch::measureField(c.permille, c.index, {});
        // Rows are compared as their CSV text, which covers the written columns at once and shows
        // them when they differ.
        EXPECT_EQ(text(row), text(expected)) << "field " << c.index << " at " << c.permille;
        period2 += row.end == batch::EndKind::Period2;
        // A field all dead or all alive repeats at once, so it must end still at generation 0.
        if (c.permille == 0 || c.permille == 1000) {
            EXPECT_EQ(row.T, 0);
            EXPECT_EQ(row.end, batch::EndKind::Still);
        }
    }

    // A field made to blink, and random fields until a few have.
    const RAUM blinking = stripes();
    const batch::FieldRow row = batch::measureField(PackedField(blinking), {});
    EXPECT_EQ(text(row), text(referenceRow(blinking)));
    EXPECT_EQ(batch::endName(row), "period2");
    EXPECT_EQ(row.T, 0);
    EXPECT_EQ(row.blinking, Cells);
    // Live columns are parted by dead ones, so the 40 of them are separate components, each a ring
    // of 24 cells.
    EXPECT_EQ(row.clusters.live, 40);
    EXPECT_EQ(row.clusters.largestLive, 24);
    std::mt19937 rng(36);
    // At least 400 fields are run, and more until three blinking ones have been met, counting
    // those in the list above but not the stripes.
    for (int field = 0; field < 400 || period2 < 3; ++field) {
        // Bounds the search, which would otherwise have no end if no field blinked.
        ASSERT_LT(field, 20000) << "no random field blinks";
        const RAUM start = randomRaum(rng, 30 + field % 41);
        const batch::FieldRow r = batch::measureField(PackedField(start), {});
        ASSERT_EQ(text(r), text(referenceRow(start))) << model::text(start);
        period2 += r.end == batch::EndKind::Period2;
    }
}

TEST(FieldRow, ClustersAroundTheTorusAreOne)
{
    // A live row and a live column around the torus, crossing: one live
    // component of 80 + 23 cells, and the dead cells between them one more.
    RAUM r;
    unittavik::clearField(r);
    for (int x = 1; x <= Columns; ++x)
        r(x, 5) = true;
    for (int y = 1; y <= Rows; ++y)
        r(7, y) = true;
    // The crossing at (7, 5) belongs to both lines and counts once: 80 + 24 - 1 = 103. The dead
    // cells left form one block of 79 by 23, which is 1817.
    batch::Clusters c = batch::clusters(PackedField(r));
    EXPECT_EQ(c, (batch::Clusters {1, 103, 1, Cells - 103}));
    // Blocks at the four corners are one block across both wraps.
    unittavik::clearField(r);
    for (const auto &[x, y] : {std::pair {1, 1}, {80, 1}, {1, 24}, {80, 24}})
        r(x, y) = true;
    c = batch::clusters(PackedField(r));
    EXPECT_EQ(c, (batch::Clusters {1, 4, 1, Cells - 4}));
    // Random fields against the flood fill.
    std::mt19937 rng(2036);
    // Densities from 0 to 100 percent include fields with no live or no dead cell, where one of
    // the two states has no component.
    for (int field = 0; field < 500; ++field) {
        const RAUM f = randomRaum(rng, field % 101);
        const auto [live, largestLive] = floodFill(f, true);
        const auto [dead, largestDead] = floodFill(f, false);
        ASSERT_EQ(batch::clusters(PackedField(f)), (batch::Clusters {live, largestLive, dead, largestDead}))
            << model::text(f);
    }
}

TEST(FieldRow, TheComplementEndsAlikeAndAShiftedFieldGivesTheSameRow)
{
    std::mt19937 rng(4242);
    for (int field = 0; field < 300; ++field) {
        const RAUM start = randomRaum(rng, 20 + field % 61);
        const batch::FieldRow row = batch::measureField(PackedField(start), {});

        // Nine cells cannot tie, so the majority of the inverted cells is the inverse of the
        // majority. Each generation of the complement is then the complement of the original's:
        // live counts turn into Cells minus themselves, live and dead clusters swap, and the rest
        // stays.
        RAUM complement;
        for (int i = 0; i < Cells; ++i)
            complement.cells[i] = !start.cells[i];
        const batch::FieldRow c = batch::measureField(PackedField(complement), {});
        EXPECT_EQ(c.T, row.T);
        EXPECT_EQ(c.end, row.end);
        EXPECT_EQ(c.period, row.period);
        EXPECT_EQ(c.live0, Cells - row.live0);
        EXPECT_EQ(c.liveT, Cells - row.liveT);
        EXPECT_EQ(c.liveT1, Cells - row.liveT1);
        EXPECT_EQ(c.boundaryT, row.boundaryT);
        EXPECT_EQ(c.blinking, row.blinking);
        EXPECT_EQ(c.flipped, row.flipped);
        EXPECT_EQ(c.clusters,
            (batch::Clusters {
                row.clusters.dead, row.clusters.largestDead, row.clusters.live, row.clusters.largestLive}));

        // Every cell of the torus follows the same rule, so moving the start moves the whole run
        // and leaves the counts alone.
        const int dx = static_cast<int>(rng() % Columns), dy = static_cast<int>(rng() % Rows);
        RAUM shifted;
        for (int x = 1; x <= Columns; ++x)
            for (int y = 1; y <= Rows; ++y)
                shifted((x + dx - 1) % Columns + 1, (y + dy - 1) % Rows + 1) = start(x, y);
        batch::FieldRow s = batch::measureField(PackedField(shifted), {});
        // The checksum depends on where the cells lie, so it is the one column taken over before
        // the rows are compared.
        s.initCrc32 = row.initCrc32;
        EXPECT_EQ(text(s), text(row)) << "shifted by (" << dx << ", " << dy << ")";
    }
}

// Steps that are no majority rule: the field turned a column round, and
// the same after row 0 is cleared.
void turn(const PackedField &from, PackedField &to)
{
    // The turned field is built apart from its source, as writing in place would overwrite columns
    // not yet read. Column 80 goes to column 1, so 80 turns bring any field back.
    const RAUM r = unpacked(from);
    RAUM n;
    for (int x = 1; x <= Columns; ++x)
        for (int y = 1; y <= Rows; ++y)
            n(x % Columns + 1, y) = r(x, y);
    to = PackedField(n);
}

void clearAndTurn(const PackedField &from, PackedField &to)
{
    // Turning keeps every cell in its row, so once the row is cleared it stays empty and the later
    // steps are plain turns.
    RAUM r = unpacked(from);
    for (int x = 1; x <= Columns; ++x)
        r(x, 1) = false;
    turn(PackedField(r), to);
}

TEST(FieldRow, LongerCyclesAndRunsThatReachTheBoundAreTold)
{
    // The live cells are spaced so that no turn shorter than 80 columns maps the field onto
    // itself; a regular spacing would give a shorter period.
    RAUM start;
    unittavik::clearField(start);
    for (const auto &[x, y] : {std::pair {3, 1}, {3, 5}, {4, 5}, {10, 9}})
        start(x, y) = true;

    batch::RunLimits limits;
    limits.step = turn;
    batch::FieldRow row = batch::measureField(PackedField(start), limits);
    EXPECT_EQ(batch::endName(row), "period80");
    EXPECT_EQ(row.period, 80);
    EXPECT_EQ(row.T, 0);

    // The first step removes (3, 1) for good, so the start never comes back. The cycle begins at
    // generation 1 with the three cells (4, 5), (5, 5) and (11, 9).
    limits.step = clearAndTurn;
    row = batch::measureField(PackedField(start), limits);
    EXPECT_EQ(batch::endName(row), "period80");
    EXPECT_EQ(row.T, 1);
    EXPECT_EQ(row.liveT, 3);
    EXPECT_EQ(row.flipped, 3 + 2); // (3, 1), (3, 5), (10, 9) gone; (5, 5), (11, 9) come

    // A cycle of 80 cannot close within 50 generations, so the run stops at the bound: T is the
    // bound itself and the period is 0.
    limits.maxGenerations = 50;
    row = batch::measureField(PackedField(start), limits);
    EXPECT_EQ(batch::endName(row), "none");
    EXPECT_EQ(row.period, 0);
    EXPECT_EQ(row.T, 50);

    // The majority rule's own: a field that ends at T = 3 or later, bounded
    // at 2.
    std::mt19937 rng(7);
    RAUM f;
    do
        f = randomRaum(rng, 50);
    while (referenceRow(f).T < 3);
    batch::RunLimits bound;
    bound.maxGenerations = 2;
    const batch::FieldRow bounded = batch::measureField(PackedField(f), bound);
    EXPECT_EQ(text(bounded), text(referenceRow(f, 2)));
    EXPECT_EQ(batch::endName(bounded), "none");
}

TEST(Batch, TheSameRowsAndCourseOnAnyThreadsAndInRanges)
{
    batch::BatchOptions options;
    options.permilles = {0, 450, 500, 1000};
    options.from = 0;
    // The upper end is exclusive: these are 150 fields for each of the four densities.
    options.to = 150;
    options.generations = 30;
    options.threads = 1;
    const auto one = batch::runBatch(options);
    options.threads = 3;
    const auto three = batch::runBatch(options);
    ASSERT_EQ(one.size(), three.size());
    for (std::size_t d = 0; d < one.size(); ++d) {
        EXPECT_EQ(one[d].rows, three[d].rows);
        EXPECT_EQ(one[d].course, three[d].course);
    }
    EXPECT_EQ(batch::fieldsCsv(one), batch::fieldsCsv(three));

    // Fields 0 to 149 in three ranges, joined, are the whole.
    std::string joined = batch::fieldsHeader;
    for (const auto &[from, to] : {std::pair {0, 64}, {64, 65}, {65, 150}}) {
        options.from = from;
        options.to = to;
        const std::string part = batch::fieldsCsv(batch::runBatch(options));
        // Each part must begin with the header. It is cut off before joining, so that the joined
        // text has a single one at its top.
        ASSERT_EQ(part.rfind(batch::fieldsHeader, 0), 0u);
        joined += part.substr(std::string(batch::fieldsHeader).size());
    }
    // The ranges come density by density, so their rows are sorted like the
    // whole's.
    std::vector<std::string> whole, parts;
    std::string line;
    for (std::istringstream in(batch::fieldsCsv(one)); std::getline(in, line);)
        whole.push_back(line);
    for (std::istringstream in(joined); std::getline(in, line);)
        parts.push_back(line);
    // Sorting starts after the header line, which has to stay first in both lists.
    std::sort(whole.begin() + 1, whole.end());
    std::sort(parts.begin() + 1, parts.end());
    EXPECT_EQ(parts, whole);

    // The course against the rows of the fields, run again here.
    for (const auto &result : one) {
        std::vector<std::int64_t> live(30, 0), ended(30, 0);
        for (const batch::FieldRow &row : result.rows) {
            // The field is drawn again from the seed and density in its row, so the course is
            // checked without relying on anything kept from the batch.
            PackedField f = batch::randomField(row.seed, row.permille), next;
            for (int t = 0; t < 30; ++t) {
                // Counted before the step, so entry 0 belongs to the starting fields. A field with
                // T = 3 counts as ended from entry 3 on.
                live[t] += aliveCells(f);
                ended[t] += row.T <= t;
                batch::step(f, next);
                f = next;
            }
        }
        const auto points = batch::course(result);
        for (int t = 0; t < 30; ++t) {
            EXPECT_EQ(result.course[t].live, live[t]) << result.permille << " " << t;
            EXPECT_EQ(points[t].endedBy, ended[t]) << result.permille << " " << t;
        }
    }
}

TEST(Summary, MedianRanksAndSpread)
{
    struct Case {
        std::vector<std::int64_t> T;
        const char *line; // the summary's row from T_mean to T_sd
    };
    // The spread divides by n - 1: for {4, 1, 3} the squares sum to 4.6667, half of that has the
    // root 1.5275, and over the root of 3 the error of the mean is 0.8819. A single value has no
    // spread, so those two columns stay blank; with no values all seven do.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "5.5000,0.9574,5.5,9,10,10,3.0277"},
        {{4, 1, 3}, "2.6667,0.8819,3,4,4,4,1.5275"},
        {{7}, "7.0000,,7,7,7,7,"},
        {{}, ",,,,,,"},
        {{0, 0, 0, 0, 100}, "20.0000,20.0000,0,100,100,100,44.7214"},
    };
    for (const Case &c : cases) {
        batch::DensityResult result;
        result.permille = 500;
        for (const std::int64_t t : c.T) {
            batch::FieldRow row;
            row.T = t;
            row.end = batch::EndKind::Still;
            // 960 is half of the 1920 cells, hence the 0.5000 expected for the live share below.
            row.liveT = 960;
            result.rows.push_back(row);
        }
        std::string csv = batch::summaryCsv({batch::summarize(result)});
        csv = csv.substr(csv.find('\n') + 1);
        const std::string fields = std::to_string(c.T.size());
        // A mean needs one field and its error two, so the columns fill up one after the other
        // while the commas stay in number. The last pair below follows the same pattern.
        const std::string live = c.T.empty() ? "," : c.T.size() == 1 ? "0.5000," : "0.5000,0.0000";
        EXPECT_EQ(csv,
            "500," + fields + "," + fields + ",0,0," + c.line + "," + live + ",0,0,"
                + (c.T.empty()            ? ","
                        : c.T.size() == 1 ? "0.0000,"
                                          : "0.0000,0.0000")
                + "\n");
    }
}

} // namespace
