// A batch: fields from..to - 1 of each density run to their ends on as many
// threads as asked, with the same rows and sums whatever the number of
// threads. Without Qt.
#pragma once

#include "fieldrun.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace batch {

struct BatchOptions {
    std::vector<int> permilles; // the densities in thousandths, in the order wanted
    std::uint64_t from = 0, to = 0; // the fields of each density
    int generations = 0; // the course covers generations 0 to this - 1
    std::int64_t maxGenerations = 100000;
    unsigned threads = 1;
    // Called now and then on the calling thread while the fields run, with
    // how many of all are done; last with all of them.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

struct DensityResult {
    int permille = 0;
    std::vector<FieldRow> rows; // in the order of the fields
    std::vector<Moments> course; // a generation each
};

std::vector<DensityResult> runBatch(const BatchOptions &options);

} // namespace batch
