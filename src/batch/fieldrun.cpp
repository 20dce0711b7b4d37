#include "fieldrun.h"

#include "fieldstep.h"
#include "randomfield.h"

#include <array>

namespace batch {

FieldRow measureField(const PackedField &start, const RunLimits &limits)
{
    const StepFunction step = limits.step ? limits.step : batch::step;
    const auto reach = static_cast<std::int64_t>(limits.course.size());

    FieldRow row;
    row.initCrc32 = rowMajorCrc32(start);
    row.live0 = aliveCells(start);
    row.boundary0 = boundaryLength(start);

    // The last three generations, generation g in f[g % 3]: all that
    // deciding the end needs.
    std::array<PackedField, 3> f;
    const auto at = [&f](std::int64_t g) -> PackedField & { return f[static_cast<std::size_t>(g % 3)]; };
    f[0] = start;
    std::int64_t last = 0; // the latest generation computed
    const auto note = [&] {
        if (last < reach)
            limits.course[static_cast<std::size_t>(last)].add(aliveCells(at(last)), boundaryLength(at(last)));
    };
    note();

    // Cycles longer than 2, which the majority rule never makes, are found
    // as Brent finds them: a field saved at generations 0, 1, 3, 7, ...
    // that a later generation meets again, a cycle's length later.
    PackedField saved = start;
    std::int64_t savedAt = 0, power = 1, cycle = 0;
    const auto advance = [&] {
        step(at(last), at(last + 1));
        ++last;
        note();
        if (cycle != 0)
            return;
        if (at(last) == saved) {
            // A cycle of 1 or 2 is T's, which the caller sees at once.
            if (last - savedAt > 2)
                cycle = last - savedAt;
        } else if (last - savedAt == power) {
            saved = at(last);
            savedAt = last;
            power *= 2;
        }
    };

    PackedField fieldT, fieldT1;
    advance();
    advance();
    for (std::int64_t t = 0;; ++t) {
        if (t == limits.maxGenerations) {
            row.end = EndKind::None;
            row.period = 0;
            row.T = t;
            fieldT = at(t);
            fieldT1 = at(t + 1);
            break;
        }
        if (t > 0)
            advance(); // generation t + 2
        if (at(t + 2) == at(t)) {
            const bool still = at(t + 1) == at(t);
            row.end = still ? EndKind::Still : EndKind::Period2;
            row.period = still ? 1 : 2;
            row.T = t;
            fieldT = at(t);
            fieldT1 = at(t + 1);
            break;
        }
        if (cycle != 0) {
            // The cycle begins at the first generation that equals the one
            // a cycle's length later.
            PackedField a = start, b = start, next;
            for (std::int64_t i = 0; i < cycle; ++i) {
                step(b, next);
                b = next;
            }
            std::int64_t begin = 0;
            for (; !(a == b); ++begin) {
                step(a, next);
                a = next;
                step(b, next);
                b = next;
            }
            row.end = EndKind::PeriodK;
            row.period = cycle;
            row.T = begin;
            fieldT = a;
            step(a, fieldT1);
            break;
        }
    }
    while (last + 1 < reach)
        advance();

    row.liveT = aliveCells(fieldT);
    row.boundaryT = boundaryLength(fieldT);
    row.liveT1 = aliveCells(fieldT1);
    row.boundaryT1 = boundaryLength(fieldT1);
    row.blinking = changedCells(fieldT, fieldT1);
    row.flipped = changedCells(start, fieldT);
    row.clusters = clusters(fieldT);
    return row;
}

FieldRow measureField(int permille, std::uint64_t index, const RunLimits &limits)
{
    const auto seed = static_cast<std::uint32_t>(seedOf(permille, index));
    FieldRow row = measureField(randomField(seed, permille), limits);
    row.permille = permille;
    row.index = index;
    row.seed = seed;
    return row;
}

} // namespace batch
