// The generations a run shows when it is saved as an animation: from a
// field on, until the run has ended and shown one more cycle of its end.
// Stepped from copies: the core's fields A and B stay as they are. Without
// Qt.
#pragma once

#include "unittavik.h"

#include <vector>

// The generations a run shows, from start (generation 0) on: up to the
// generation at which its end becomes known (still: k + 1, period 2:
// k + 2), then one more cycle of it (one generation, or two), or up to
// generation most.
std::vector<unittavik::RAUM> generationsToShow(const unittavik::RAUM &start, int most = 1000);
