// One random field run to its end, and what a row of the batch's table
// says of it. Without Qt.
//
// The end: T is the first generation t with field(t) = field(t + 2); the
// run is still when field(T) = field(T + 1) as well, and blinks with period
// 2 otherwise. The majority rule has no other ends, but a longer cycle would
// be found too (Brent's way, one saved field) and reported with its period
// and the generation it begins at; a run that has not ended by the bound
// is reported as none, with T the bound.
#pragma once

#include "clusters.h"
#include "packedfield.h"

#include <cstdint>
#include <span>

namespace batch {

enum class EndKind { Still, Period2, PeriodK, None };

struct FieldRow {
    int permille = 0;
    std::uint64_t index = 0;
    std::uint32_t seed = 0;
    std::uint32_t initCrc32 = 0;
    int live0 = 0, boundary0 = 0;
    EndKind end = EndKind::None;
    std::int64_t period = 0; // 1, 2, the cycle's length, or 0 for none
    std::int64_t T = 0;
    int liveT = 0, boundaryT = 0; // field(T)
    int liveT1 = 0, boundaryT1 = 0; // field(T + 1)
    int blinking = 0; // cells that differ between field(T) and field(T + 1)
    int flipped = 0; // cells that differ between field(0) and field(T)
    Clusters clusters; // of field(T)
    friend bool operator==(const FieldRow &, const FieldRow &) = default;
};

// The sums over fields of one generation's live cells and boundary, and of
// their squares: whole numbers, so that adding them up in any order gives
// the same.
struct Moments {
    std::int64_t fields = 0;
    std::int64_t live = 0, liveSquares = 0;
    std::int64_t boundary = 0, boundarySquares = 0;
    void add(int alive, int edges)
    {
        ++fields;
        live += alive;
        liveSquares += std::int64_t {alive} * alive;
        boundary += edges;
        boundarySquares += std::int64_t {edges} * edges;
    }
    Moments &operator+=(const Moments &o)
    {
        fields += o.fields;
        live += o.live;
        liveSquares += o.liveSquares;
        boundary += o.boundary;
        boundarySquares += o.boundarySquares;
        return *this;
    }
    friend bool operator==(const Moments &, const Moments &) = default;
};

using StepFunction = void (*)(const PackedField &from, PackedField &to);

struct RunLimits {
    // A run that has not ended by generation maxGenerations ends as none.
    std::int64_t maxGenerations = 100000;
    // Generations 0 to this - 1 are added to the course (each its own
    // Moments), whether or not the run has ended by then.
    std::span<Moments> course;
    // The step; the batch's own, unless a test puts another.
    StepFunction step = nullptr;
};

// Runs start to its end and describes it; permille, index and seed are
// only copied into the row.
FieldRow measureField(const PackedField &start, const RunLimits &limits);
// Field index at density permille / 1000, drawn and run.
FieldRow measureField(int permille, std::uint64_t index, const RunLimits &limits);

} // namespace batch
