#include "words.h"

#include <algorithm>
#include <iterator>

namespace words {

std::string_view cell(bool alive) { return alive ? aliveCell : deadCell; }

std::string_view animation(bool running) { return running ? "Animation läuft" : "angehalten"; }

std::string generation(std::int64_t n) { return "Generation " + std::to_string(n); }

std::string alive(int n)
{
    return std::to_string(n) + " von " + std::to_string(unittavik::Columns * unittavik::Rows)
        + " Zellen lebendig";
}

std::string aliveIn(const unittavik::RAUM &field)
{
    return alive(int(std::count(std::begin(field.cells), std::end(field.cells), true)));
}

std::string changed(int n)
{
    if (n == 0)
        return "keine Zelle geändert";
    if (n == 1)
        return "1 Zelle geändert";
    return std::to_string(n) + " Zellen geändert";
}

std::string end(const RunRecord::End &end)
{
    switch (end.kind) {
    case RunRecord::EndKind::Still:
        return "erstarrt seit Generation " + std::to_string(end.since);
    case RunRecord::EndKind::Period2:
        return "Periode 2 seit Generation " + std::to_string(end.since);
    case RunRecord::EndKind::None:
        break;
    }
    return {};
}

} // namespace words
