/*
 * Reduces one density's rows to a Summary, and its sums per generation to a list of course points.
 * summarize needs the single values, since the median and percentiles come from sorting them,
 * while course takes its means and sds from Moments, which hold only counts, sums and squares.
 * Both go through spreadOf, whose empty optionals carry over into the results when there are too
 * few fields.
 */
#include "summary.h"

#include "unittavik.h"

#include <algorithm>
#include <cmath>

namespace batch {

namespace {

struct Spread {
    std::optional<double> mean, sd;
};

// The mean and the sample standard deviation of the values, two passes
// over them in their order.
template <class Values> Spread spreadOf(const Values &values)
{
    Spread s;
    const auto n = static_cast<long double>(values.size());
    if (values.empty())
        return s;
    long double sum = 0;
    for (const auto v : values)
        sum += v;
    const long double mean = sum / n;
    s.mean = static_cast<double>(mean);
    if (values.size() < 2)
        return s;
    long double squares = 0;
    for (const auto v : values)
        squares += (v - mean) * (v - mean);
    s.sd = static_cast<double>(std::sqrt(squares / (n - 1)));
    return s;
}

// The same from the sums of whole numbers and of their squares.
Spread spreadOf(std::int64_t n, std::int64_t sum, std::int64_t squares)
{
    Spread s;
    if (n == 0)
        return s;
    const auto count = static_cast<long double>(n), total = static_cast<long double>(sum);
    s.mean = static_cast<double>(total / count);
    if (n < 2)
        return s;
    // The squared deviations from the sums alone: values 3 and 5 give 34 - 8 * 8 / 2 = 2, and over
    // n - 1 = 1 an sd of 1.4142. Rounding can leave a little less than zero when the values are
    // equal, hence the floor at 0 before the root.
    const long double deviations = static_cast<long double>(squares) - total * total / count;
    s.sd = static_cast<double>(std::sqrt(std::max(deviations, 0.0L) / (count - 1)));
    return s;
}

} // namespace

Summary summarize(const DensityResult &result)
{
    const std::vector<FieldRow> &rows = result.rows;
    Summary s;
    s.permille = result.permille;
    s.fields = static_cast<std::int64_t>(rows.size());

    std::vector<std::int64_t> T;
    std::vector<int> live, boundary;
    T.reserve(rows.size());
    live.reserve(rows.size());
    boundary.reserve(rows.size());
    for (const FieldRow &row : rows) {
        s.still += row.end == EndKind::Still;
        s.period2 += row.end == EndKind::Period2;
        s.other += row.end == EndKind::PeriodK || row.end == EndKind::None;
        s.allDead += row.liveT == 0;
        s.allAlive += row.liveT == unittavik::Columns * unittavik::Rows;
        // A run that did not end counts too, with the T its row carries, so such runs pull on the
        // mean and the percentiles.
        T.push_back(row.T);
        live.push_back(row.liveT);
        boundary.push_back(row.boundaryT);
    }

    const Spread t = spreadOf(T), l = spreadOf(live), b = spreadOf(boundary);
    s.tMean = t.mean;
    s.tSd = t.sd;
    if (t.sd)
        s.tSe = *t.sd / std::sqrt(static_cast<double>(rows.size()));
    constexpr double cells = unittavik::Columns * unittavik::Rows;
    if (l.mean)
        s.liveShareMean = *l.mean / cells;
    if (l.sd)
        s.liveShareSd = *l.sd / cells;
    s.boundaryMean = b.mean;
    s.boundarySd = b.sd;

    if (!T.empty()) {
        std::sort(T.begin(), T.end());
        const std::size_t n = T.size();
        // T of 3, 5, 8 and 9 gives 5 + 8 = 13, for a median of 6.5.
        s.tMedianTwice = n % 2 ? 2 * T[n / 2] : T[n / 2 - 1] + T[n / 2];
        // The nearest rank of q %: the ceil(q n / 100)-th smallest.
        const auto rank = [&](std::size_t q) { return T[(q * n + 99) / 100 - 1]; };
        // Adding 99 rounds the division up: with 25 fields P90 is (2250 + 99) / 100 = 23, so
        // T[22], and P99 is rank 25, the largest.
        s.tP90 = rank(90);
        s.tP99 = rank(99);
        s.tMax = T.back();
    }
    return s;
}

std::vector<CoursePoint> course(const DensityResult &result)
{
    const std::size_t generations = result.course.size();
    // The fields that ended by each generation: those that ended at it,
    // added up.
    std::vector<std::int64_t> endedAt(generations, 0);
    // Runs that did not end are left out, and so are ends past the recorded course, which have no
    // slot.
    for (const FieldRow &row : result.rows)
        if (row.end != EndKind::None && row.T < static_cast<std::int64_t>(generations))
            ++endedAt[static_cast<std::size_t>(row.T)];

    std::vector<CoursePoint> points(generations);
    std::int64_t ended = 0;
    for (std::size_t g = 0; g < generations; ++g) {
        const Moments &m = result.course[g];
        CoursePoint &p = points[g];
        p.fields = m.fields;
        const Spread l = spreadOf(m.fields, m.live, m.liveSquares);
        const Spread b = spreadOf(m.fields, m.boundary, m.boundarySquares);
        p.liveMean = l.mean;
        p.liveSd = l.sd;
        p.boundaryMean = b.mean;
        p.boundarySd = b.sd;
        // Ends at 2, 2 and 4 give 0, 0, 2, 2, 3 over five generations.
        ended += endedAt[g];
        p.endedBy = ended;
    }
    return points;
}

} // namespace batch
