#include "pattern.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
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

// Beyond the largest grid there is: no count or position in a pattern for
// any program goes past this.
constexpr std::int64_t largest = INT32_MAX;

struct Line {
    std::string_view text;
    int number; // 1-based
};

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back({line, number++});
        start = end + 1;
    }
    return lines;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (!isSpace(c))
            out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A character as the user should read it in a message: printable ASCII as
// itself, anything else as its code.
std::string shown(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u > 32 && u < 127)
        return std::string("„") + c + "“";
    return "mit dem Code " + std::to_string(unsigned(u));
}

std::string atLine(int number) { return "Zeile " + std::to_string(number) + ": "; }

// A set of neighbour counts, as a rule writes it ("5678"); nothing where
// anything but digits 0 to 8 stands there.
std::optional<unsigned> counts(std::string_view digits)
{
    unsigned set = 0;
    for (char c : digits) {
        if (c < '0' || c > '8')
            return std::nullopt;
        set |= 1u << (c - '0');
    }
    return set;
}

// Whether a rule names B5678/S45678 on this torus: B/S or S/B with their
// letters, or survival/birth without, in any case, with or without the
// torus.
bool isOwnRule(std::string_view written)
{
    const std::string rule = lower(written);
    std::string_view r = rule;
    if (const std::size_t colon = r.find(':'); colon != std::string_view::npos) {
        if (r.substr(colon) != ":t80,24")
            return false;
        r = r.substr(0, colon);
    }
    const std::size_t slash = r.find('/');
    if (slash == std::string_view::npos)
        return false;
    std::string_view first = r.substr(0, slash), second = r.substr(slash + 1);
    std::string_view birth, survival;
    if (!first.empty() && !second.empty() && first[0] == 'b' && second[0] == 's') {
        birth = first.substr(1);
        survival = second.substr(1);
    } else if (!first.empty() && !second.empty() && first[0] == 's' && second[0] == 'b') {
        survival = first.substr(1);
        birth = second.substr(1);
    } else {
        survival = first;
        birth = second;
    }
    const auto b = counts(birth), s = counts(survival);
    return b && s && *b == counts("5678") && *s == counts("45678");
}

// A whole number at the front of s, taken off it; nothing where none
// stands there or where it is beyond any grid.
std::optional<std::int64_t> number(std::string_view &s, bool sign)
{
    bool negative = false;
    if (sign && !s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0])))
        return std::nullopt;
    std::int64_t value = 0;
    while (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) {
        value = value * 10 + (s[0] - '0');
        if (value > largest)
            return std::nullopt;
        s.remove_prefix(1);
    }
    return negative ? -value : value;
}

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
    const auto x = number(rest, true);
    if (!x || rest.empty() || rest[0] != ',')
        return;
    rest.remove_prefix(1);
    const auto y = number(rest, true);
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
        const std::string key = lower(item.substr(0, equals));
        if (key == "rule") {
            header.rule = std::string(trim(trim(rest).substr(trim(rest).find('=') + 1)));
            break;
        }
        std::string_view value = trim(item.substr(equals + 1));
        if (key == "x" || key == "y") {
            const auto n = number(value, false);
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
};

// The cells of RLE, from the first line after the header; every live run
// goes to sink.
Cells readRleCells(const std::vector<Line> &lines, std::size_t first, const Sink &sink)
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
        for (char c : line.text) {
            if (c >= '0' && c <= '9') {
                count = count * 10 + (c - '0');
                counting = true;
                if (count > largest) {
                    cells.error = atLine(line.number) + "Eine Anzahl ist größer als jedes Gitter.";
                    return cells;
                }
                continue;
            }
            if (isSpace(c))
                continue;
            const std::int64_t n = counting ? count : 1;
            count = 0;
            counting = false;
            switch (c) {
            case 'b':
            case '.':
                x += n;
                reach(x);
                break;
            case 'o':
            case 'A':
                if (n > 0) {
                    sink(x, y, n);
                    x += n;
                    reach(x);
                }
                break;
            case '$':
                y += n;
                x = 0;
                break;
            case '!':
                return cells;
            default:
                cells.error
                    = atLine(line.number) + "Das Zeichen " + shown(c) + " gehört nicht in ein Muster.";
                return cells;
            }
            if (x > largest || y > largest) {
                cells.error = atLine(line.number) + "Das Muster reicht über jedes Gitter hinaus.";
                return cells;
            }
        }
    }
    cells.error = "Das Muster endet nicht mit „!“: es ist unvollständig.";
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
                cells.error = atLine(line.number) + "Das Zeichen " + shown(c)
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
    return cells;
}

} // namespace

Reading read(std::string_view text)
{
    Reading reading;
    const auto refuse = [&](std::string why) {
        reading.error = std::move(why);
        return reading;
    };
    if (text.size() > maxInput)
        return refuse("Der Text ist größer als 1 MiB; ein Muster für 80 × 24 Zellen ist viel kleiner.");
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 32 && !isSpace(c) && c != '\n') || u == 127)
            return refuse("Das sind Binärdaten, kein Text.");
    }
    // A byte order mark, as some editors write, says nothing.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (std::all_of(text.begin(), text.end(), [](char c) { return isSpace(c) || c == '\n'; }))
        return refuse("Der Text ist leer.");

    const std::vector<Line> lines = splitLines(text);
    // Plaintext starts with a "!" comment or with a row of dots and Os;
    // everything else is read as RLE.
    bool plain = false;
    for (const Line &line : lines) {
        if (trim(line.text).empty())
            continue;
        plain = line.text[0] == '!' || isCellsLine(line.text);
        break;
    }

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
            if (line[0] == 'x' || line[0] == 'X') {
                if (std::string error = readHeader(lines[first], header); !error.empty())
                    return refuse(error);
                ++first;
            }
            break;
        }
    }

    // Once to learn the pattern's size, once to place its cells.
    const auto cellsOf = [&](const Sink &sink) {
        return plain ? readPlainCells(lines, sink) : readRleCells(lines, first, sink);
    };
    const Cells size = cellsOf([](std::int64_t, std::int64_t, std::int64_t) {});
    if (!size.error.empty())
        return refuse(size.error);

    std::int64_t left, top;
    if (header.placed) {
        left = header.left + Columns / 2;
        top = header.top + Rows / 2;
    } else {
        const std::int64_t w = header.sized ? header.width : size.width;
        const std::int64_t h = header.sized ? header.height : size.height;
        left = Columns / 2 - w / 2;
        top = Rows / 2 - h / 2;
    }
    cellsOf([&](std::int64_t x, std::int64_t y, std::int64_t n) {
        const std::int64_t row = top + y, from = left + x, to = from + n;
        const std::int64_t first = std::max<std::int64_t>(from, 0), end = std::min<std::int64_t>(to, Columns);
        if (row < 0 || row >= Rows || first >= end) {
            reading.dropped += n;
            return;
        }
        reading.dropped += n - (end - first);
        for (std::int64_t c = first; c < end; ++c)
            reading.field(int(c) + 1, int(row) + 1) = true;
    });

    if (!header.rule.empty() && !isOwnRule(header.rule))
        reading.otherRule = header.rule;
    reading.ok = true;
    return reading;
}

std::string remarks(const Reading &reading)
{
    std::string out;
    if (!reading.otherRule.empty())
        out += "Das Muster ist für die Regel " + reading.otherRule
            + " geschrieben; tavik rechnet immer mit B5678/S45678 auf dem Torus von 80 × 24 Zellen.";
    if (reading.dropped > 0) {
        if (!out.empty())
            out += '\n';
        out += reading.dropped == 1
            ? std::string("1 lebende Zelle lag außerhalb des Felds von 80 × 24 Zellen und wurde weggelassen.")
            : std::to_string(reading.dropped)
                + " lebende Zellen lagen außerhalb des Felds von 80 × 24 Zellen und wurden weggelassen.";
    }
    return out;
}

} // namespace pattern
