#include "rle.h"

#include <algorithm>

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

namespace {

using text::atLine;
using text::Line;
using text::trim;

// Golly's "#CXRLE Pos=x,y Gen=g": the position of the top left cell.
void readCxrle(std::string_view line, RleHeader &header)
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
std::string readHeader(const Line &line, RleHeader &header)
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

} // namespace

std::string readRleHeader(const std::vector<Line> &lines, std::size_t &first, RleHeader &header)
{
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
        if ((line[0] == 'x' || line[0] == 'X') && (line.size() == 1 || line[1] == ' ' || line[1] == '=')) {
            if (std::string error = readHeader(lines[first], header); !error.empty())
                return error;
            ++first;
        }
        break;
    }
    return {};
}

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
                    cells.error = atLine(line.number)
                        + "Eine Anzahl ist größer als die größte, die tavik liest (2147483647).";
                    return cells;
                }
                continue;
            }
            if (text::isSpace(c))
                continue;
            // A count of 0 is read as none, as Golly reads it: "0o" is one
            // cell and "0$" one line end.
            const std::int64_t n = counting && count > 0 ? count : 1;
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
                cells.error = atLine(line.number) + "Das Zeichen " + text::shown(line.text.substr(at))
                    + " gehört nicht in ein Muster.";
                return cells;
            }
            if (x > text::largest || y > text::largest) {
                cells.error = atLine(line.number)
                    + "Das Muster reicht über die größte Koordinate hinaus, die tavik liest (2147483647).";
                return cells;
            }
        }
    }
    // Golly reads what there is.
    cells.unterminated = true;
    return cells;
}

} // namespace pattern
