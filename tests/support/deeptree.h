// The deepest macrocell tree that fits in the reader's 1 MiB: every node's
// four quadrants the node below, down to a leaf of one live cell, some
// 37,000 levels, standing for a square of 2^37000 cells and uncountably
// many live ones (at level L, 4^(L-3), one every 8 columns and rows). The
// tests and the benchmarks of the reader share it.
#pragma once

#include "pattern.h"

#include <string>

inline std::string deepMacrocellTree(int *levels = nullptr)
{
    std::string text = "[M2] (golly 3.3)\n*$\n";
    int level = 3;
    while (text.size() < pattern::maxInput - 40) {
        const std::string below = std::to_string(level - 2);
        ++level;
        text += std::to_string(level) + ' ' + below + ' ' + below + ' ' + below + ' ' + below + '\n';
    }
    if (levels)
        *levels = level;
    return text;
}
