// The clusters of a field: its 4-connected components of live cells and of
// dead cells on the torus, where a component that runs around the torus is
// one. Without Qt.
#pragma once

#include "packedfield.h"

namespace batch {

struct Clusters {
    int live = 0; // the number of components of live cells
    int largestLive = 0; // the cells of the largest, 0 where there is none
    int dead = 0;
    int largestDead = 0;
    friend bool operator==(const Clusters &, const Clusters &) = default;
};

Clusters clusters(const PackedField &field);

} // namespace batch
