// The words the window uses for cells and counts, in one place: what the
// user reads and a screen reader says. Without Qt.
#pragma once

#include "unittavik.h"

#include <string>

namespace words {

// A cell: "lebendig" or "tot".
std::string cell(bool alive);
// "M von 1920 Zellen lebendig".
std::string alive(int count);
// The same for a field.
std::string aliveIn(const unittavik::RAUM &field);

// The live cells of a field.
int countAlive(const unittavik::RAUM &field);

} // namespace words
