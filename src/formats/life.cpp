/*
 * Turns the lines of a Life 1.05 or 1.06 text into live cells in a single pass, with one call of
 * sink per cell. The block's left column and the next cell's x and y carry over from line to line,
 * so a position line governs the rows after it. The first bad line ends the pass with a message;
 * cells already given to sink are not taken back, so the caller must discard them.
 */
#include "life.h"

namespace pattern {

using text::atLine;
using text::Line;
using text::trim;

Cells readLifeCells(
    const std::vector<Line> &lines, std::string_view format, std::string &rule, const Sink &sink)
{
    Cells cells;
    std::int64_t left = 0, x = 0, y = 0;
    // Writes px and py only when both numbers parse and nothing follows them.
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
                // The call has set y already; without this the block's first row would start at
                // the previous block's left column.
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
        // A row past the last one any grid has; the last one itself is
        // read, as Life 1.06 reads a cell there.
        if (y > text::largest)
            return cells.error = here()
                       + "Das Muster reicht über die größte Koordinate hinaus, die tavik liest (2147483647).",
                   cells;
        if (t[0] != '.' && t[0] != '*')
            return cells.error = here() + "Die Zeile „" + text::shortened(t)
                       + "“ gehört nicht in ein Muster im Format " + std::string(format) + ".",
                   cells;
        // c refers into t itself, so its address gives the offset of a wrong character for the
        // message.
        for (const char &c : t) {
            if (c == '*') {
                sink(x, y, 1);
                cells.highest = 1;
            } else if (c != '.')
                return cells.error = here() + "Eine Zeile im Format " + std::string(format)
                           + " besteht aus „.“ und „*“; hier steht "
                           + text::shown(t.substr(std::size_t(&c - t.data()))) + ".",
                       cells;
            ++x;
        }
        x = left;
        // Rows run on downwards: after "#P -1 2" the rows "**" and ".*" give (-1, 2), (0, 2) and
        // (0, 3).
        ++y;
    }
    return cells;
}

} // namespace pattern
