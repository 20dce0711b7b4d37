/*
 * Turns cell states and live-cell counts into German text; aliveIn counts a field's cells and
 * passes the number to alive for the wording.
 */
#include "words.h"

#include <algorithm>

using namespace unittavik;

namespace words {

std::string cell(bool alive) { return alive ? "lebendig" : "tot"; }

std::string alive(int count)
{
    return std::to_string(count) + " von " + std::to_string(Columns * Rows) + " Zellen lebendig";
}

std::string aliveIn(const RAUM &field) { return alive(countAlive(field)); }

int countAlive(const RAUM &field)
{
    return int(std::count(std::begin(field.cells), std::end(field.cells), true));
}

} // namespace words
