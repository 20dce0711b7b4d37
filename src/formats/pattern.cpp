#include "pattern.h"

#include "macrocell.h"
#include "patterntext.h"
#include "rulefamily.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

namespace pattern {

namespace {

// Appends RLE items as Golly does: a count goes before its letter, never
// apart from it, and a line ends before an item that would make it longer
// than 70 characters.
class RleOut {
public:
    explicit RleOut(std::string &out)
        : m_out(out)
    {
    }
    void add(char letter, int count)
    {
        const std::string number = count > 1 ? std::to_string(count) : std::string();
        const std::size_t length = number.size() + 1;
        if (m_line + length > 70) {
            m_out += '\n';
            m_line = 0;
        }
        m_out += number;
        m_out += letter;
        m_line += length;
    }

private:
    std::string &m_out;
    std::size_t m_line = 0;
};

} // namespace

std::string writeRle(const RAUM &field)
{
    std::string out = "x = 80, y = 24, rule = ";
    out += ownRule;
    out += '\n';
    RleOut rle(out);
    // Row ends and dead cells are held back until a live cell follows
    // them, so that dead cells at the end of a row and blank rows at the
    // end are left out.
    int rowEnds = 0;
    for (int y = 1; y <= Rows; ++y) {
        int dead = 0, alive = 0;
        for (int x = 1; x <= Columns; ++x) {
            if (field(x, y)) {
                if (rowEnds) {
                    rle.add('$', rowEnds);
                    rowEnds = 0;
                }
                if (dead) {
                    rle.add('b', dead);
                    dead = 0;
                }
                ++alive;
            } else {
                if (alive) {
                    rle.add('o', alive);
                    alive = 0;
                }
                ++dead;
            }
        }
        if (alive)
            rle.add('o', alive);
        ++rowEnds;
    }
    rle.add('!', 1);
    out += '\n';
    return out;
}

std::string writeCells(const RAUM &field)
{
    std::string out;
    out.reserve(Rows * (Columns + 1));
    for (int y = 1; y <= Rows; ++y) {
        for (int x = 1; x <= Columns; ++x)
            out += field(x, y) ? 'O' : '.';
        out += '\n';
    }
    return out;
}

namespace {

using text::atLine;
using text::Line;
using text::trim;

// What the text says about the pattern, before its cells.
struct Header {
    bool sized = false;
    std::int64_t width = 0, height = 0;
    bool placed = false;
    std::int64_t left = 0, top = 0;
    std::string rule; // as written, empty where none
};

// Golly's "#CXRLE Pos=x,y Gen=g": the position of the top left cell.
void readCxrle(std::string_view line, Header &header)
{
    const std::size_t at = line.find("Pos=");
    if (at == std::string_view::npos)
        return;
    std::string_view rest = line.substr(at + 4);
    const auto x = text::number(rest, true);
    if (!x || rest.empty() || rest[0] != ',')
        return;
    rest.remove_prefix(1);
    const auto y = text::number(rest, true);
    if (!y)
        return;
    header.placed = true;
    header.left = *x;
    header.top = *y;
}

// "x = 3, y = 2, rule = B3/S23": an error message, empty where it reads.
std::string readHeader(const Line &line, Header &header)
{
    const std::string bad = atLine(line.number) + "Die Kopfzeile „x = …, y = …“ ist unlesbar.";
    std::string_view rest = line.text;
    bool haveX = false, haveY = false;
    while (!trim(rest).empty()) {
        const std::size_t comma = rest.find(',');
        // The rule may hold a comma of its own (":T80,24"): it takes the rest.
        std::string_view item = trim(rest.substr(0, comma));
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return bad;
        const std::string key = text::lower(item.substr(0, equals));
        if (key == "rule") {
            header.rule = std::string(trim(trim(rest).substr(trim(rest).find('=') + 1)));
            break;
        }
        std::string_view value = trim(item.substr(equals + 1));
        if (key == "x" || key == "y") {
            const auto n = text::number(value, false);
            if (!n || !value.empty())
                return bad;
            (key == "x" ? header.width : header.height) = *n;
            (key == "x" ? haveX : haveY) = true;
        }
        // Other keys, as some programs write them, say nothing of the cells.
        if (comma == std::string_view::npos)
            break;
        rest = rest.substr(comma + 1);
    }
    if (!haveX || !haveY)
        return bad;
    header.sized = true;
    return {};
}

// The live cells of a pattern, as runs from its own top left corner.
using Sink = std::function<void(std::int64_t x, std::int64_t y, std::int64_t n)>;

struct Cells {
    std::string error;
    std::int64_t width = 0, height = 0; // as written: the furthest column and row reached
    int highest = 0; // the highest state written
    bool unterminated = false; // RLE without its closing '!'
};

// The state of an RLE cell letter, as Golly reads them: 'o' and 'A' to
// 'X' are 1 to 24, 'p' to 'y' followed by 'A' to 'X' the states from 25
// on; 'p' to 'y' alone, as some old files have them, are alive. 0 where
// the letter is no cell.
int stateOf(std::string_view line, std::size_t &i)
{
    const char c = line[i];
    if (c == 'o')
        return 1;
    if (c >= 'A' && c <= 'X')
        return c - 'A' + 1;
    if (c >= 'p' && c <= 'y') {
        if (i + 1 < line.size() && line[i + 1] >= 'A' && line[i + 1] <= 'X') {
            ++i;
            return 24 * (c - 'p' + 1) + line[i] - 'A' + 1;
        }
        return 1;
    }
    return 0;
}

// The cells of RLE, from the first line after the header; every live run
// goes to sink, with the states that rule counts as alive.
Cells readRleCells(const std::vector<Line> &lines, std::size_t first, States states, const Sink &sink)
{
    Cells cells;
    std::int64_t x = 0, y = 0, count = 0;
    bool counting = false;
    const auto reach = [&](std::int64_t end) {
        cells.width = std::max(cells.width, end);
        cells.height = std::max(cells.height, y + 1);
    };
    for (std::size_t i = first; i < lines.size(); ++i) {
        const Line &line = lines[i];
        if (!line.text.empty() && line.text[0] == '#')
            continue;
        for (std::size_t at = 0; at < line.text.size(); ++at) {
            const char c = line.text[at];
            if (text::isDigit(c)) {
                count = count * 10 + (c - '0');
                counting = true;
                if (count > text::largest) {
                    cells.error = atLine(line.number) + "Eine Anzahl ist größer als jedes Gitter.";
                    return cells;
                }
                continue;
            }
            if (text::isSpace(c))
                continue;
            const std::int64_t n = counting ? count : 1;
            count = 0;
            counting = false;
            if (c == 'b' || c == '.') {
                x += n;
                reach(x);
            } else if (c == '$') {
                y += n;
                x = 0;
            } else if (c == '!') {
                return cells;
            } else if (const int state = stateOf(line.text, at)) {
                cells.highest = std::max(cells.highest, state);
                if (n > 0) {
                    if (alive(states, state))
                        sink(x, y, n);
                    x += n;
                    reach(x);
                }
            } else {
                cells.error
                    = atLine(line.number) + "Das Zeichen " + text::shown(c) + " gehört nicht in ein Muster.";
                return cells;
            }
            if (x > text::largest || y > text::largest) {
                cells.error = atLine(line.number) + "Das Muster reicht über jedes Gitter hinaus.";
                return cells;
            }
        }
    }
    // Golly reads what there is.
    cells.unterminated = true;
    return cells;
}

bool isCellsLine(std::string_view line)
{
    line = trim(line);
    return !line.empty()
        && std::all_of(line.begin(), line.end(), [](char c) { return c == '.' || c == 'O' || c == '*'; });
}

// The cells of plaintext: every line that is no "!" comment is a row.
Cells readPlainCells(const std::vector<Line> &lines, const Sink &sink)
{
    Cells cells;
    std::int64_t y = 0;
    for (const Line &line : lines) {
        if (!line.text.empty() && line.text[0] == '!')
            continue;
        const std::string_view row = trim(line.text);
        std::int64_t x = 0;
        for (char c : row) {
            if (c == 'O' || c == '*')
                sink(x, y, 1);
            else if (c != '.') {
                cells.error = atLine(line.number) + "Das Zeichen " + text::shown(c)
                    + " gehört nicht in ein Muster aus „.“ und „O“.";
                return cells;
            }
            ++x;
        }
        cells.width = std::max(cells.width, x);
        ++y;
        if (!row.empty())
            cells.height = y;
    }
    cells.highest = cells.height ? 1 : 0;
    return cells;
}

// Alan Hensel's Life 1.05 and 1.06, read as Golly reads both: "#P x y"
// starts a block of rows of '.' and '*' with its top left cell at (x, y),
// a line "x y" is a live cell; '#' lines are comments, but for "#R rule"
// and "#N" (Conway's rule). The cells go to sink in Golly's coordinates.
Cells readLifeCells(
    const std::vector<Line> &lines, std::string_view format, std::string &rule, const Sink &sink)
{
    Cells cells;
    std::int64_t left = 0, x = 0, y = 0;
    const auto position = [&](std::string_view s, std::int64_t &px, std::int64_t &py) {
        s = trim(s);
        const auto a = text::number(s, true);
        s = trim(s);
        const auto b = text::number(s, true);
        if (!a || !b || !trim(s).empty())
            return false;
        px = *a;
        py = *b;
        return true;
    };
    for (const Line &line : lines) {
        const std::string_view t = trim(line.text);
        if (t.empty())
            continue;
        const auto here = [&] { return atLine(line.number); };
        if (t[0] == '#') {
            if (t.substr(0, 2) == "#P") {
                if (!position(t.substr(2), left, y))
                    return cells.error = here() + "„" + text::shortened(t) + "“ nennt keine Stelle im Format "
                               + std::string(format) + ".",
                           cells;
                x = left;
            } else if (t.substr(0, 2) == "#R")
                rule = std::string(trim(t.substr(2)));
            else if (t == "#N")
                rule = "B3/S23";
            continue;
        }
        if (t[0] == '-' || t[0] == '+' || text::isDigit(t[0])) {
            std::int64_t cx, cy;
            if (!position(t, cx, cy))
                return cells.error = here() + "„" + text::shortened(t) + "“ ist keine Zelle „x y“ im Format "
                           + std::string(format) + ".",
                       cells;
            sink(cx, cy, 1);
            cells.highest = 1;
            continue;
        }
        if (t[0] != '.' && t[0] != '*')
            return cells.error = here() + "Die Zeile „" + text::shortened(t)
                       + "“ gehört nicht in ein Muster im Format " + std::string(format) + ".",
                   cells;
        for (char c : t) {
            if (c == '*') {
                sink(x, y, 1);
                cells.highest = 1;
            } else if (c != '.')
                return cells.error = here() + "Eine Zeile im Format " + std::string(format)
                           + " besteht aus „.“ und „*“; hier steht " + text::shown(c) + ".",
                       cells;
            ++x;
        }
        x = left;
        ++y;
        if (y > text::largest)
            return cells.error = here() + "Das Muster reicht über jedes Gitter hinaus.", cells;
    }
    return cells;
}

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
        return refuse("Der Text ist größer als 1 MiB; ein Muster für 80 × 24 Zellen ist viel kleiner.");
    for (char c : whole) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 32 && !text::isSpace(c) && c != '\n') || u == 127)
            return refuse("Das sind Binärdaten, kein Text.");
    }
    // A byte order mark, as some editors write, says nothing.
    if (whole.substr(0, 3) == "\xEF\xBB\xBF")
        whole.remove_prefix(3);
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
        return [&reading, left, top](std::int64_t x, std::int64_t y, std::int64_t n) {
            const std::int64_t row = top + y, from = left + x, to = from + n;
            const std::int64_t first = std::max<std::int64_t>(from, 0),
                               end = std::min<std::int64_t>(to, Columns);
            if (row < 0 || row >= Rows || first >= end) {
                reading.dropped += n;
                return;
            }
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
        reading.states = kind.states == States::Other && highest < 2 ? States::Two : kind.states;
        reading.stateCount = kind.count;
        for (bool cell : reading.field.cells)
            reading.live += cell;
        reading.ok = true;
        return reading;
    };

    if (startsWith(opening, "#MCell"))
        return refuse("Das ist ein Muster im Format MCell; dieses Format liest tavik nicht.");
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
                + "“ beginnt kein Muster in einem Format, das tavik kennt; Golly schreibt Makrozellen mit "
                  "„[M2]“.");
        reading.format = Format::Macrocell;
        Macrocell tree;
        if (std::string error = tree.parse(lines, start + 1); !error.empty())
            return refuse(error);
        const RuleKind kind = classify(tree.rule());
        const auto set = placer(Columns / 2, Rows / 2);
        const std::int64_t all = tree.place([&](int state) { return alive(kind.states, state); },
            -Columns / 2, -Rows / 2, Columns - Columns / 2, Rows - Rows / 2,
            [&](std::int64_t x, std::int64_t y) { set(x, y, 1); });
        finish(tree.rule(), tree.highestState());
        reading.dropped = all == std::numeric_limits<std::int64_t>::max() ? all : all - reading.live;
        return reading;
    }

    // Plaintext starts with a "!" comment or with a row of dots and Os;
    // everything else is read as RLE.
    const bool plain = opening[0] == '!' || isCellsLine(opening);
    reading.format = plain ? Format::Plaintext : Format::Rle;

    Header header;
    std::size_t first = 0;
    if (!plain) {
        for (; first < lines.size(); ++first) {
            const std::string_view line = trim(lines[first].text);
            if (line.empty())
                continue;
            if (line[0] == '#') {
                if (line.substr(0, 6) == "#CXRLE")
                    readCxrle(line, header);
                continue;
            }
            // As Golly: "x" starts the header only before a space or '=';
            // else it is a cell.
            if ((line[0] == 'x' || line[0] == 'X')
                && (line.size() == 1 || line[1] == ' ' || line[1] == '=')) {
                if (std::string error = readHeader(lines[first], header); !error.empty())
                    return refuse(error);
                ++first;
            }
            break;
        }
    }
    const RuleKind kind = classify(header.rule);

    // Once to learn the pattern's size, once to place its cells.
    const auto cellsOf = [&](const Sink &sink) {
        return plain ? readPlainCells(lines, sink) : readRleCells(lines, first, kind.states, sink);
    };
    const Cells size = cellsOf([](std::int64_t, std::int64_t, std::int64_t) {});
    if (!size.error.empty())
        return refuse(size.error);

    std::int64_t left = 0, top = 0;
    const std::int64_t w = header.sized ? header.width : size.width;
    const std::int64_t h = header.sized ? header.height : size.height;
    if (header.placed) {
        left = header.left + Columns / 2;
        top = header.top + Rows / 2;
    } else if (w > 0 && w <= Columns && h > 0 && h <= Rows) {
        // Centred, as Golly puts a pattern that fits on a torus.
        left = Columns / 2 - w / 2;
        top = Rows / 2 - h / 2;
    }
    // A pattern larger than the torus starts at its top left corner, as in
    // Golly, and what reaches past its right or bottom edge is dropped.
    cellsOf(placer(left, top));
    reading.unterminated = size.unterminated;
    return finish(header.rule, size.highest);
}

std::string formatName(Format format)
{
    switch (format) {
    case Format::Rle:
        return "RLE";
    case Format::Plaintext:
        return "Plaintext";
    case Format::Life105:
        return "Life 1.05";
    case Format::Life106:
        return "Life 1.06";
    case Format::Macrocell:
        return "Macrocell";
    }
    return {};
}

std::string remarks(const Reading &reading)
{
    std::vector<std::string> out;
    if (!reading.otherRule.empty())
        out.push_back("Das Muster ist für die Regel " + reading.otherRule
            + " geschrieben; tavik rechnet immer mit B5678/S45678 auf dem Torus von 80 × 24 Zellen.");
    switch (reading.states) {
    case States::History:
        out.push_back(
            "Seine Zellen haben mehr als zwei Zustände: tavik hat die ungeraden (A, C, E) als lebendig "
            "gelesen, die geraden als tot.");
        break;
    case States::Generations:
        out.push_back("Es ist eine Generations-Regel mit " + std::to_string(reading.stateCount)
            + " Zuständen: tavik hat Zustand 1 (A) als lebendig gelesen, die sterbenden Zustände als tot.");
        break;
    case States::Other:
        out.push_back("Seine Zellen haben mehr als zwei Zustände: tavik hat jeden Zustand außer 0 als "
                      "lebendig gelesen.");
        break;
    case States::Two:
        break;
    }
    if (reading.unterminated)
        out.push_back("Das Muster endet nicht mit „!“; tavik hat gelesen, was davor steht.");
    if (reading.dropped == std::numeric_limits<long long>::max())
        out.push_back(
            "Mehr lebende Zellen, als sich zählen lassen, lagen außerhalb des Felds von 80 × 24 Zellen und "
            "wurden weggelassen.");
    else if (reading.dropped == 1)
        out.push_back("1 lebende Zelle lag außerhalb des Felds von 80 × 24 Zellen und wurde weggelassen.");
    else if (reading.dropped > 0)
        out.push_back(std::to_string(reading.dropped)
            + " lebende Zellen lagen außerhalb des Felds von 80 × 24 Zellen und wurden weggelassen.");
    if (reading.ok && reading.live == 0)
        out.push_back(reading.dropped ? "Auf dem Feld bleibt keine lebende Zelle."
                                      : "Das Muster enthält keine lebende Zelle.");
    std::string joined;
    for (const std::string &sentence : out)
        joined += (joined.empty() ? "" : "\n") + sentence;
    return joined;
}

} // namespace pattern
