#include "generations.h"

#include "run.h"

#include <algorithm>
#include <cstdint>

using namespace unittavik;

std::vector<RAUM> generationsToShow(const RAUM &start, int most)
{
    std::vector<RAUM> shown {start};
    RunRecord run(start);
    std::int64_t last = most;
    while (run.generation() < last) {
        RAUM next;
        SPIEL(shown.back(), next);
        shown.push_back(next);
        run.advance(next);
        if (run.ended() && last == most) {
            const std::int64_t period = run.end().kind == RunRecord::EndKind::Still ? 1 : 2;
            last = std::min<std::int64_t>(most, run.end().knownAt() + period);
        }
    }
    return shown;
}
