/*
 * Writes the field row by row as '.' and 'O', and reads such rows back by handing each live cell
 * to the sink as a run of one, while the size and the first error gather in the returned Cells.
 */
#include "plaintext.h"

#include <algorithm>

using unittavik::Columns;
using unittavik::RAUM;
using unittavik::Rows;

namespace pattern {

using text::atLine;
using text::Line;
using text::trim;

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

bool isCellsLine(std::string_view line)
{
    line = trim(line);
    return !line.empty()
        && std::all_of(line.begin(), line.end(), [](char c) { return c == '.' || c == 'O' || c == '*'; });
}

Cells readPlainCells(const std::vector<Line> &lines, const Sink &sink)
{
    Cells cells;
    std::int64_t y = 0;
    for (const Line &line : lines) {
        if (!line.text.empty() && line.text[0] == '!')
            continue;
        const std::string_view row = trim(line.text);
        std::int64_t x = 0;
        for (const char &c : row) {
            if (c == 'O' || c == '*')
                sink(x, y, 1);
            else if (c != '.') {
                // The quoted piece runs from c to the end of the row, so a character of several
                // bytes can be shown whole.
                cells.error = atLine(line.number) + "Das Zeichen "
                    + text::shown(row.substr(std::size_t(&c - row.data())))
                    + " gehört nicht in ein Muster aus „.“ und „O“.";
                return cells;
            }
            ++x;
        }
        cells.width = std::max(cells.width, x);
        ++y;
        // Blank rows move y at once but count towards the height only when a filled row follows:
        // "O", "", "O", "" gives 3.
        if (!row.empty())
            cells.height = y;
    }
    cells.highest = cells.height ? 1 : 0;
    return cells;
}

} // namespace pattern
