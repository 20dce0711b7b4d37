/*
 * Steps copies of the start and collects each field packed, while a RunRecord watches for the end
 * that fixes where to stop.
 */
#include "generations.h"

#include "run.h"

#include <algorithm>
#include <cstdint>

using namespace unittavik;

std::vector<PackedField> generationsToShow(const RAUM &start, int most)
{
    std::vector<PackedField> shown {PackedField(start)};
    RunRecord run(start);
    RAUM field = start;
    std::int64_t last = most;
    while (run.generation() < last) {
        RAUM next;
        SPIEL(field, next);
        shown.emplace_back(next);
        run.advance(next);
        field = next;
        if (run.ended() && last == most) {
            const std::int64_t known = run.end().knownAt();
            // Blinking from k = 4 is known at 6, so last is 7 and fields 4 to 7 are two whole
            // cycles.
            last = std::min<std::int64_t>(
                most, run.end().kind == RunRecord::EndKind::Still ? known : known + 1);
        }
    }
    return shown;
}
