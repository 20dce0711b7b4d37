// What a batch's fields of one density come to: how they end, how long they
// take, what is left alive and of the boundary. Without Qt.
#pragma once

#include "batch.h"

#include <cstdint>
#include <optional>

namespace batch {

struct Summary {
    int permille = 0;
    std::int64_t fields = 0;
    std::int64_t still = 0, period2 = 0, other = 0;
    // T over the fields: empty without fields (the sd and se: with fewer
    // than two). sd is the sample standard deviation (n - 1), se is sd /
    // sqrt(n). The median is kept twice over, a whole number even where it
    // lies between the two middle values; P90 and P99 are the nearest
    // rank, the smallest T with at least 90 (99) % of the fields at or
    // below it.
    std::optional<double> tMean, tSe, tSd;
    std::optional<std::int64_t> tMedianTwice, tP90, tP99, tMax;
    // live_T / 1920, and boundary_T.
    std::optional<double> liveShareMean, liveShareSd;
    std::int64_t allDead = 0, allAlive = 0;
    std::optional<double> boundaryMean, boundarySd;
};

Summary summarize(const DensityResult &result);

// The course at generation t: the fields, the mean and sd of their live
// cells and boundary (empty as above), and how many had ended by t (T <= t).
struct CoursePoint {
    std::int64_t fields = 0;
    std::optional<double> liveMean, liveSd, boundaryMean, boundarySd;
    std::int64_t endedBy = 0;
};
std::vector<CoursePoint> course(const DensityResult &result);

} // namespace batch
