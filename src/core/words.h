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
// Zelle geändert", and for a generation that changed nothing "letzte
// Generation: keine Zelle geändert", which is not the run (short enough
// for the panel in large type).
std::string changed(int n);
// The same for a run, whose generation 0 has no last generation: "noch
// keine Generation berechnet" there.
std::string changedIn(const RunRecord &run);
// How the run ended: "erstarrt seit Generation 14" (generation 14 equals
// generation 15), "ausgestorben seit Generation 14" where no cell of it
// lives (dead), "blinkt (Periode 2) seit Generation 3" (generation 3
// equals generation 5 but not 4); empty while the end is not known.
std::string end(const RunRecord::End &end, bool dead = false);
// The end the user is told of: a field the user set that was still from
// the start (the empty field at start-up, leer) has not run, and so has
// not ended; otherwise the run's end as known at its current generation.
RunRecord::End shownEnd(const RunRecord &run);
// The words for that end, empty where there is none.
std::string endOf(const RunRecord &run);

// The pace of the animation, ms per generation, while it differs from the
// 40 ms the window starts with: "Tempo: 50 Generationen/s", "Tempo: 12,5
// Generationen/s" (to a tenth), and below one a second "Tempo: 1
// Generation in 1,28 s"; empty at 40 ms, unless always.
std::string pace(int ms, bool always = false);
inline constexpr int defaultPace = 40;

// The plot's tool tip: what its two curves and its mark show.
inline constexpr std::string_view plotExplained
    = "Die dicke Linie zählt die lebendigen Zellen jeder Generation (linke Achse, 0 bis 1920). Die "
      "dünne Linie zeigt die Grenzlänge (rechte Achse, 0 bis 3840): wie viele Paare benachbarter "
      "Zellen, neben- oder untereinander, verschieden sind, also wie lang die Grenze zwischen "
      "schwarzen und weißen Gebieten ist. Die gepunktete Linie „Ende“ markiert die Generation, ab der "
      "sich das Feld nicht mehr ändert oder nur noch blinkt.";

} // namespace words
