// The words the window shows and says of the field and of a run, in one
// place: German, as the user reads them, in UTF-8. No Qt; the window takes
// them with QString::fromStdString.
#pragma once

#include "run.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace words {

// A cell's name: "lebendig" or "tot".
inline constexpr std::string_view aliveCell = "lebendig";
inline constexpr std::string_view deadCell = "tot";
std::string_view cell(bool alive);

// Whether the animation runs, as the user meets it: "Animation läuft" or
// "angehalten".
std::string_view animation(bool running);
// "Generation 12": the generations computed since the user set the field.
std::string generation(std::int64_t n);
// "958 von 1920 Zellen lebendig": n cells alive, in words.
std::string alive(int n);
// The same, counted in a field.
std::string aliveIn(const unittavik::RAUM &field);
// What the last generation changed, in words: "37 Zellen geändert", "1
// Zelle geändert", and for a generation that changed nothing (and
// generation 0) "keine Zelle geändert".
std::string changed(int n);
// How the run ended: "erstarrt seit Generation 14" (generation 14 equals
// generation 15), "Periode 2 seit Generation 3" (generation 3 equals
// generation 5 but not 4); empty while the end is not known.
std::string end(const RunRecord::End &end);

} // namespace words
