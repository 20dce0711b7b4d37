// What the reader of one format family gives the dispatcher (pattern.h):
// the live cells as runs, from the pattern's own top left corner or in
// Golly's coordinates, and what it learned of the pattern on the way.
// Without Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pattern {

// Takes the run of n live cells from (x, y) rightwards.
using Sink = std::function<void(std::int64_t x, std::int64_t y, std::int64_t n)>;

struct Cells {
    std::string error;
    std::int64_t width = 0, height = 0; // as written: the furthest column and row reached
    int highest = 0; // the highest state written
    bool unterminated = false; // RLE without its closing '!'
};

} // namespace pattern
