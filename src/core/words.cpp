/*
 * Builds the German phrases from plain values or from a run's state, and keeps no state itself.
 * The functions build on each other: those that take a field or a run first work out a number or
 * an end, then hand it to the one that words it. An empty string means there is nothing to say.
 */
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
        return "letzte Generation: keine Zelle geändert";
    if (n == 1)
        return "1 Zelle geändert";
    return std::to_string(n) + " Zellen geändert";
}

std::string changedIn(const RunRecord &run)
{
    return run.generation() == 0 ? "noch keine Generation berechnet" : changed(run.changed());
}

std::string end(const RunRecord::End &end, bool dead)
{
    switch (end.kind) {
    case RunRecord::EndKind::Still:
        return (dead ? "ausgestorben seit Generation " : "erstarrt seit Generation ")
            + std::to_string(end.since);
    case RunRecord::EndKind::Period2:
        return "blinkt (Periode 2) seit Generation " + std::to_string(end.since);
    case RunRecord::EndKind::None:
        break;
    }
    return {};
}

RunRecord::End shownEnd(const RunRecord &run)
{
    const RunRecord::End e = run.end();
    // Only a still end at 0 is dropped; a blinking one that began at 0 is kept, since that field
    // does change.
    if (e.kind == RunRecord::EndKind::Still && e.since == 0)
        return {};
    return e;
}

std::string endOf(const RunRecord &run)
{
    // A still end's field is the current one; a blinking field is never
    // all dead.
    return end(shownEnd(run), run.alive() == 0);
}

std::string pace(int ms, bool always)
{
    // Zero or less stays empty even with always, which also keeps the division below from dividing
    // by zero.
    if ((ms == defaultPace && !always) || ms <= 0)
        return {};
    // Tenths, rounded: a decimal comma where they are not whole.
    const auto tenths = [](int value) {
        std::string s = std::to_string(value / 10);
        if (value % 10 != 0)
            s += "," + std::to_string(value % 10);
        return s;
    };
    if (ms <= 1000) {
        // Tenths of a generation per second; adding half of ms rounds to nearest: 80 ms gives
        // 10040 / 80 = 125, "12,5".
        const int perSecond = (10000 + ms / 2) / ms;
        return "Tempo: " + tenths(perSecond) + (perSecond == 10 ? " Generation/s" : " Generationen/s");
    }
    // Hundredths of a second.
    const int hundredths = (ms + 5) / 10;
    std::string seconds = std::to_string(hundredths / 100);
    // Trailing zeros go, inner ones stay: 1200 ms gives "1,2", 1050 ms "1,05".
    if (hundredths % 100 != 0) {
        seconds += "," + std::to_string(hundredths % 100 / 10);
        if (hundredths % 10 != 0)
            seconds += std::to_string(hundredths % 10);
    }
    return "Tempo: 1 Generation in " + seconds + "\u00A0s";
}

} // namespace words
