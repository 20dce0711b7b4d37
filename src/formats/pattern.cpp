/*
 * Tells a text's format by its opening, has the matching reader deliver the live cells as runs,
 * sets them on the field and words what the user should know of it. Every format goes through the
 * same two helpers in read: one clips runs and counts what misses the field, the other judges the
 * rule and counts the live cells, so it must run after the last cell is set. RLE and plaintext are
 * read twice, because centring needs the size before the first cell is placed; the other formats
 * have a fixed origin.
 */
#include "pattern.h"

#include "life.h"
#include "macrocell.h"
#include "patterntext.h"
#include "plaintext.h"
#include "rle.h"
#include "rulefamily.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

using unittavik::Columns;
using unittavik::Rows;

namespace pattern {

namespace {

using text::Line;
using text::trim;

// substr stops at the end of s, so a shorter s compares unequal.
bool startsWith(std::string_view s, std::string_view start) { return s.substr(0, start.size()) == start; }

} // namespace

Reading read(std::string_view whole)
{
    Reading reading;
    const auto refuse = [&](std::string why) {
        // Nothing of what was read before.
        reading = Reading {};
        reading.error = std::move(why);
        return reading;
    };
    if (whole.size() > maxInput)
        return refuse(
            "Der Text ist größer als 1\u00A0MiB; ein Muster für 80\u00A0×\u00A024 Zellen ist viel kleiner.");
    for (char c : whole) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 32 && !text::isSpace(c) && c != '\n') || u == 127)
            return refuse("Das sind Binärdaten, kein Text.");
    }
    // A byte order mark, as some editors write, says nothing.
    if (whole.substr(0, 3) == "\xEF\xBB\xBF")
        whole.remove_prefix(3);
    // The search below for the first line with content has no end check of its own and relies on
    // this refusal, as does opening[0].
    if (std::all_of(whole.begin(), whole.end(), [](char c) { return text::isSpace(c) || c == '\n'; }))
        return refuse("Der Text ist leer.");

    const std::vector<Line> lines = text::splitLines(whole);
    std::size_t start = 0;
    while (trim(lines[start].text).empty())
        ++start;
    const std::string_view opening = trim(lines[start].text);

    // Sets every cell of a run at (x, y) of the pattern, whose top left
    // cell lies at (left, top) of the field, and counts those that miss
    // the field.
    const auto placer = [&](std::int64_t left, std::int64_t top) {
        // left and top are copied, since placer's parameters are gone when the returned function
        // runs; reading is shared, so dropped adds up over all runs.
        return [&reading, left, top](std::int64_t x, std::int64_t y, std::int64_t n) {
            const std::int64_t row = top + y, from = left + x, to = from + n;
            const std::int64_t first = std::max<std::int64_t>(from, 0),
                               end = std::min<std::int64_t>(to, Columns);
            // A run wholly to the left has end at 0 or less, one wholly to the right has first at
            // Columns or more; both meet first >= end.
            if (row < 0 || row >= Rows || first >= end) {
                reading.dropped += n;
                return;
            }
            // With left = 30, a run of 10 from x = 45 spans columns 75 to 84: 75 to 79 are set and
            // 5 cells are dropped. The field's own indices start at 1, hence the + 1 below.
            reading.dropped += n - (end - first);
            for (std::int64_t c = first; c < end; ++c)
                reading.field(int(c) + 1, int(row) + 1) = true;
        };
    };
    // The rule, and how the states were read.
    const auto finish = [&](const std::string &rule, int highest) {
        const RuleKind kind = classify(rule);
        if (!rule.empty() && !kind.own)
            reading.otherRule = text::shortened(rule);
        // A rule of some other family whose pattern never goes above state 1 counts as two-state,
        // so remarks does not speak of further states.
        reading.states = kind.states == States::Other && highest < 2 ? States::Two : kind.states;
        reading.stateCount = kind.count;
        // Counted on the field and not run by run, so a cell that a Life 1.06 text names twice
        // counts once.
        for (bool cell : reading.field.cells)
            reading.live += cell;
        reading.ok = true;
        return reading;
    };

    if (startsWith(opening, "#MCell"))
        return refuse("Das ist ein Muster im Format MCell; dieses Format liest tavik nicht.");
    // A text that opens with a bare "#P " line is taken as Life 1.05. Both versions go through one
    // reader, so the choice here matters only for the name in messages and in the result.
    if (startsWith(opening, "#Li") || startsWith(opening, "#P ")) {
        reading.format = startsWith(opening, "#Life 1.06") ? Format::Life106 : Format::Life105;
        std::string rule;
        // Golly's cell (0, 0) is the torus's centre, as with "#CXRLE Pos=".
        const Cells cells
            = readLifeCells(lines, formatName(reading.format), rule, placer(Columns / 2, Rows / 2));
        if (!cells.error.empty())
            return refuse(cells.error);
        return finish(rule, cells.highest);
    }
    if (opening[0] == '[') {
        if (!startsWith(opening, "[M2]"))
            return refuse(text::atLine(lines[start].number) + "„" + text::shortened(opening)
                + "“ beginnt kein Muster in einem Format, das tavik kennt; eine Datei im Macrocell-Format "
                  "beginnt mit „[M2]“.");
        reading.format = Format::Macrocell;
        Macrocell tree;
        if (std::string error = tree.parse(lines, start + 1); !error.empty())
            return refuse(error);
        const RuleKind kind = classify(tree.rule());
        const auto set = placer(Columns / 2, Rows / 2);
        // The window is the field seen from Golly's (0, 0): x from -40 to 39 and y from -12 to 11.
        // set moves it to columns 0 to 79 and rows 0 to 23, so nothing is clipped on this path.
        const std::int64_t all = tree.place([&](int state) { return alive(kind.states, state); },
            -Columns / 2, -Rows / 2, Columns - Columns / 2, Rows - Rows / 2,
            [&](std::int64_t x, std::int64_t y) { set(x, y, 1); });
        // Called for what it does to reading; live must be counted before the subtraction below.
        finish(tree.rule(), tree.highestState());
        // set never saw the cells outside the window, so they follow from the tree's total: 500
        // cells with 120 on the field leave 380 dropped. A total at the ceiling is no exact count
        // and is kept as it is, for remarks to recognise.
        reading.dropped = all == std::numeric_limits<std::int64_t>::max() ? all : all - reading.live;
        return reading;
    }

    // Plaintext starts with a "!" comment or with a row of dots and Os;
    // everything else is read as RLE.
    const bool plain = opening[0] == '!' || isCellsLine(opening);
    reading.format = plain ? Format::Plaintext : Format::Rle;

    RleHeader header;
    std::size_t first = 0;
    if (!plain) {
        if (std::string error = readRleHeader(lines, first, header); !error.empty())
            return refuse(error);
    }
    const RuleKind kind = classify(header.rule);

    // Once to learn the pattern's size, once to place its cells.
    const auto cellsOf = [&](const Sink &sink) {
        return plain ? readPlainCells(lines, sink) : readRleCells(lines, first, kind.states, sink);
    };
    // Errors surface in this pass, before any cell is set. The second pass gets the same input, so
    // its result is not looked at.
    const Cells size = cellsOf([](std::int64_t, std::int64_t, std::int64_t) {});
    if (!size.error.empty())
        return refuse(size.error);

    std::int64_t left = 0, top = 0;
    // A size in the header goes before the measured one, so empty margins count when centring.
    const std::int64_t w = header.sized ? header.width : size.width;
    const std::int64_t h = header.sized ? header.height : size.height;
    if (header.placed) {
        // A position goes before any size: Pos=-40,-12 gives left = 0 and top = 0, the field's own
        // corner.
        left = header.left + Columns / 2;
        top = header.top + Rows / 2;
    } else if (w > 0 && w <= Columns && h > 0 && h <= Rows) {
        // Centred, as Golly puts a pattern that fits on a torus.
        left = Columns / 2 - w / 2;
        // A 3 x 3 pattern gets left = 40 - 1 = 39 and top = 12 - 1 = 11.
        top = Rows / 2 - h / 2;
    }
    // A pattern larger than the torus starts at its top left corner, as in
    // Golly, and what reaches past its right or bottom edge is dropped.
    cellsOf(placer(left, top));
    reading.unterminated = size.unterminated;
    return finish(header.rule, size.highest);
}

// Collects whole sentences in a fixed order and joins them with line breaks, with none after the
// last.
std::string remarks(const Reading &reading)
{
    std::vector<std::string> out;
    if (!reading.otherRule.empty())
        out.push_back("Das Muster ist für die Regel " + reading.otherRule
            + " geschrieben; tavik rechnet immer mit B5678/S45678 auf dem Torus von 80\u00A0×\u00A024 "
              "Zellen.");
    switch (reading.states) {
    case States::History:
        out.push_back("Die Zellen des Musters haben mehr als zwei Zustände: tavik hat die ungeraden "
                      "(A, C, E) als lebendig gelesen, die geraden als tot.");
        break;
    case States::Generations:
        out.push_back("Die Regel des Musters ist eine Generations-Regel mit "
            + std::to_string(reading.stateCount)
            + " Zuständen: tavik hat Zustand 1 (A) als lebendig gelesen, die sterbenden Zustände als tot.");
        break;
    case States::Other:
        out.push_back(
            "Die Zellen des Musters haben mehr als zwei Zustände: tavik hat jeden Zustand außer 0 als "
            "lebendig gelesen.");
        break;
    case States::Two:
        break;
    }
    if (reading.unterminated)
        out.push_back("Das Muster endet nicht mit „!“; tavik hat gelesen, was davor steht.");
    // Tested before the plain counts, or the ceiling would be printed as if it were an exact
    // number.
    if (reading.dropped == std::numeric_limits<long long>::max())
        out.push_back("Mehr lebendige Zellen, als sich zählen lassen, lagen außerhalb des Felds von "
                      "80\u00A0×\u00A024 Zellen und wurden weggelassen.");
    else if (reading.dropped == 1)
        out.push_back(
            "1 lebendige Zelle lag außerhalb des Felds von 80\u00A0×\u00A024 Zellen und wurde weggelassen.");
    else if (reading.dropped > 0)
        out.push_back(std::to_string(reading.dropped)
            + " lebendige Zellen lagen außerhalb des Felds von 80\u00A0×\u00A024 Zellen und wurden "
              "weggelassen.");
    // ok keeps a refused text out, whose live is 0 only because nothing was read. Dropped cells
    // tell a pattern that missed the field from one that had no live cells.
    if (reading.ok && reading.live == 0)
        out.push_back(reading.dropped ? "Auf dem Feld bleibt keine lebendige Zelle."
                                      : "Das Muster enthält keine lebendige Zelle.");
    std::string joined;
    for (const std::string &sentence : out)
        joined += (joined.empty() ? "" : "\n") + sentence;
    return joined;
}

} // namespace pattern
